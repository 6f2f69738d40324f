#pragma once

#include <QSet>
#include <QString>

#include <optional>

class QNetworkCookie;

// The engine's own cookie file (SQLite) in a profile's storage folder. Qt
// WebEngine 6.4 tells neither which cookies survive its network part's
// restart nor a cookie's SameSite; the file holds the persistent cookies the
// restarted part knows, with every attribute. (Session cookies are written
// too, but the restarted part does not read them back.)
namespace CookieFile {

// What makes two cookies the same cookie: name, domain (a leading dot for a
// domain cookie) and path.
QString identifier(const QNetworkCookie &cookie);

// The identifiers of the cookies written in the file, read from a copy
// (the engine keeps the file locked); nothing when there is no file or it
// cannot be read.
std::optional<QSet<QString>> writtenCookies(const QString &storagePath);

} // namespace CookieFile
