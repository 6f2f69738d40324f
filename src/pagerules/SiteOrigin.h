#pragma once

#include <QString>
#include <QUrl>

// The site an answer or a saved sign-in belongs to: "scheme://host[:port]"
// in lower case, the port only when it is not the scheme's default. Only
// http and https pages have one; for any other address (file, data, the
// browser's own pages) the text is empty and nothing is remembered.
QString siteOrigin(const QUrl &address);
