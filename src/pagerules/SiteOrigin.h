#pragma once

#include <QString>
#include <QUrl>

// The site an answer or a saved sign-in belongs to: "scheme://host[:port]"
// in lower case, the port only when it is not the scheme's default. Only
// http and https pages have one; for any other address (file, data, the
// browser's own pages) the text is empty and nothing is remembered.
QString siteOrigin(const QUrl &address);

// The site a download a page started belongs to: the origin of the file's
// address (inside a blob: address, the origin that made it), since a frame
// names only files of its own origin in a `download` link; the page's
// (`page`) for an address of no site (data:).
QString downloadOrigin(const QUrl &download, const QUrl &page);
