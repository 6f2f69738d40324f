#pragma once

#include <QLatin1String>
#include <QString>
#include <QUrl>

#include <optional>

// What the address bar and the tool-bar buttons decide before a frame
// navigates. Everything here is free of widgets and engine views so the
// frame's handlers stay thin.
namespace NavigationRules {

// The maker's search page (Vurdle) reads its query from this fragment.
inline constexpr QLatin1String SEARCH_FRAGMENT("#gsc.tab=0&gsc.sort=&gsc.q=");

// The search page followed by SEARCH_FRAGMENT; a "/" is added to the page
// address when it lacks one.
QString searchPrefix(const QString &searchPage);

// The search prefix on the root of the maker's web site (MakerSite::baseUrl()).
QString vurdleSearchPrefix();

// True when typed text counts as an address: it starts with "edge",
// "http://" or "https://", in any letter case. Nothing is trimmed, so a
// leading space makes the text a search.
bool isTypedAddress(const QString &text);

// The address Enter in the address box navigates to, and the text the box
// then shows: the text itself when it is an address, otherwise the search
// prefix followed by the text, unencoded.
QString go(const QString &boxText, const QString &searchPrefix);

// The address the New Tab button hands to the new frame.
struct NewTabTarget
{
    QString address;
    bool clearShowDummyPage = false;
};
NewTabTarget newTabTarget(bool showDummyPage, const QString &interludePage,
                          const QString &homePage);

// Which animated picture runs while a page loads.
enum class LoadingPicture { Light, Dark };
LoadingPicture loadingPicture(bool darkMode);

// Opening a local file: the address box shows "file://" followed by the
// absolute path exactly as written, while the view gets a properly encoded
// file URL so names holding "#", "?" or "%" still reach the right file.
struct LocalFileTarget
{
    QString boxText;
    QUrl url;
};
// Nothing when the name is empty or names no existing file.
std::optional<LocalFileTarget> localFileTarget(const QString &fileName);

} // namespace NavigationRules
