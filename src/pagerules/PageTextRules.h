#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Which pages the browser may read the visible text of, when the user has
// asked it to remember what they read. Only pages of the web: never the
// browser's own pages, local files, a private tab's pages or the sites the
// user keeps out of it.
namespace PageTextRules {

// The excluded sites as the user wrote them (separated by spaces, commas or
// semicolons; a whole address counts for its host), as lower-case hosts
// without a leading "*." or ".".
QStringList excludedHosts(const QString &setting);

// True when `host` is one of `excludedHosts` or lies under one of them
// ("mail.example.com" under "example.com", not "badexample.com").
bool isExcludedHost(const QString &host, const QStringList &excludedHosts);

// True when the page at `url` (the address the engine shows, so the
// browser's own pages keep their own scheme) may be read.
bool mayRead(const QUrl &url, bool privateTab, const QStringList &excludedHosts);

} // namespace PageTextRules
