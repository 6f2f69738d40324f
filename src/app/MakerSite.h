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
inline QString donationPage() { return baseUrl() + QStringLiteral("donate.htm"); }
inline QString downloadPage() { return baseUrl() + QStringLiteral("categories/esotericandspecialist.htm"); }
inline QString extensionsPage() { return baseUrl() + QStringLiteral("categories/extensions.htm"); }
// The pictures of the media player's play page.
inline QString playPageBackground() { return baseUrl() + QStringLiteral("wallpaper/dark/D59.jpg"); }
inline QString playPagePoster()
{
    return baseUrl() + QStringLiteral("images/screenshots/MediaPlayerBackground.jpg");
}

} // namespace MakerSite
