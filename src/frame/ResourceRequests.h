#pragma once

#include "blocking/ResourceFilter.h"

#include <QString>

class TWVBrowser;
struct TSettingsRecord;
struct WebResourceRequest;

// What a tab and an engine pop-up do alike with their page's requests.

// Installs the ad-blocker's filter (every request) or the image blocker's
// (pictures and media) on a new view, as the switches are when it is made:
// a tab or pop-up keeps them for its life.
void installResourceFilters(TWVBrowser *browser, const TSettingsRecord &settings);

// Judges one request of the page at `pageAddress` by the main window's lists
// and switches, and refuses it when the verdict says so. `url` is the
// request's address as the lists read it.
ResourceVerdict applyResourceVerdict(WebResourceRequest &request, const QString &pageAddress, const QString &url);
