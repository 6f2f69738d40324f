#pragma once

#include <QLatin1String>
#include <array>

// Addresses that always open in a pop-up window of their own instead of a
// tab: a requested address containing any of these, in any letter case, is
// left to the engine. Two pages of the maker's calculator web app, the host
// of that web app, four online radio stations (two host names, an address
// with a port, a host with a port) and the page of a contact form.
namespace PopupExceptions {

inline constexpr std::array<QLatin1String, 8> FRAGMENTS = {
    QLatin1String("tarvolocalc.html"),
    QLatin1String("tarvolocalcsci.html"),
    QLatin1String("calc.ombrixoffice.example"),
    QLatin1String("stream.radiovantor.example"),
    QLatin1String("listen.wavecast.example"),
    QLatin1String("http://198.51.100.24:8000/live"),
    QLatin1String("radio.lowlandfm.example:8443"),
    QLatin1String("ombrixcontact.html"),
};

} // namespace PopupExceptions
