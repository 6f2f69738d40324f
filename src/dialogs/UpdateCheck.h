#pragma once

#include "platform/WaitedHttpGet.h"

#include <QString>

// The browser's own version, as the version file on the maker's site names releases.
inline QString builtInVersion()
{
    return QStringLiteral(TARVOLO_VERSION);
}

// What the answer to a request for the version file tells the user.
struct UpdateVerdict
{
    enum class Kind {
        Unreachable, // no answer: "Unable to locate update file."
        Silent,      // answered, but not with the file
        UpToDate,
        Offer,       // anything else: offered as an update, shown as sent
    };
    Kind kind = Kind::Silent;
    QString message;
};

// The body is compared with the built-in version as whole strings: a line end
// or an older number counts as different.
UpdateVerdict judgeUpdateAnswer(const WaitedHttpAnswer &answer, const QString &builtIn);

// What apt reports for one package: the installed and the candidate version.
struct PackagePolicy
{
    QString installed; // empty or "(none)" when not installed
    QString candidate;
};
PackagePolicy parseAptPolicy(const QString &output);
