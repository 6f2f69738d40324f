#pragma once

#include <QUrl>

// Who may open the browser's own pages. The engine names the origin of the
// document a request comes from (its initiator): empty for what the browser
// itself opens (the address box, a new tab, a restored tab), "null" for an
// opaque origin (a sandboxed frame, a data: page).
namespace OwnPageCallers {

// The maker's pages under the own scheme ("tarvolo:"): the browser, the
// maker's pages themselves and local files (the media player's play page
// shows the maker's pictures). A page of the web neither frames nor opens
// them, so it cannot lay its own content over the start page's links to the
// browser's pages, nor use those links to get there.
bool mayOpenMakerPage(const QUrl &initiator);

// The browser's pages ("edge:"), which change the history and bookmarks:
// the browser, those pages themselves and the maker's pages (the start
// pages link to them). Never a local file, which could frame them as a
// web page would.
bool mayOpenBrowserPage(const QUrl &initiator);

} // namespace OwnPageCallers
