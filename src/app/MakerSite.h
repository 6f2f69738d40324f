#pragma once

#include <QString>

// The maker's web site and the addresses built on it, in one place. Tests
// point the base at the local test server.
namespace MakerSite {

QString baseUrl(); // with a trailing "/"
void setBaseUrl(const QString &base);

inline QString searchUrl() { return baseUrl() + QStringLiteral("search/?q="); }
inline QString interludePage() { return baseUrl() + QStringLiteral("interlude.html"); }
inline QString versionFile() { return baseUrl() + QStringLiteral("TarvoloXUpdate.txt"); }
inline QString onlineBlockList() { return baseUrl() + QStringLiteral("AdBlockURLs.txt"); }

} // namespace MakerSite
