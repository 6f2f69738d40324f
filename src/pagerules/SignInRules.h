#pragma once

#include <QString>
#include <QUrl>

// Where a sign-in is saved and where it is filled in. A sign-in belongs to
// the exact site it was typed into (scheme, host and port): it is filled only
// into the top document of a page of that same site, so never into a frame
// of another site, and never into a page loaded over http when it was saved
// over https (or the other way round). Private tabs neither save nor fill,
// and neither do pages other than http and https ones.
namespace SignInRules {

// The site a sign-in typed into the top document at `page` is saved for;
// empty when nothing is saved there.
QString saveSite(const QUrl &page, bool privateTab, bool autosaveOn);

// Whether a sign-in saved for `savedSite` may be filled into a document at
// `document` (`topDocument` false for a frame inside the page).
bool mayFill(const QString &savedSite, const QUrl &document, bool topDocument, bool privateTab);

} // namespace SignInRules
