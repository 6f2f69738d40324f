#pragma once

#include "engine/MakerPages.h"

class QWebEngineProfile;

// Lets a profile answer the maker's web site itself: its request interceptor
// redirects the maker's pages (engine/MakerSiteRedirect) and a handler of the
// browser's own scheme serves the built-in pages.
void installMakerSite(QWebEngineProfile *profile, MakerPagesSource source = {});
