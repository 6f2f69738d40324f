#pragma once

#include <cstdint>

// What a request fetches, in the terms of the filter lists: the engine names
// its requests' types with it and the filter lists match them.
enum class ResourceType : std::uint8_t {
    Other,
    Script,
    Image,
    Stylesheet,
    XmlHttpRequest,
    Subdocument,
    Document,
    Media,
    Font,
    Object,
    Ping,
    WebSocket,
};
constexpr int kResourceTypeCount = 12;
