#include "frame/ResourceRequests.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "blocking/FilterLists.h"
#include "engine/WebResourceRequest.h"

void installResourceFilters(TWVBrowser *browser, const TSettingsRecord &settings)
{
    if (settings.FAdBlocker) {
        browser->AddWebResourceRequestedFilter(QStringLiteral("*"), WebResourceContext::All);
    } else if (settings.FBlockImages) {
        browser->AddWebResourceRequestedFilter(QStringLiteral("*"), WebResourceContext::Image);
        browser->AddWebResourceRequestedFilter(QStringLiteral("*"), WebResourceContext::Media);
    }
}

namespace {

// The document that made the request: the whole address of its frame when
// the page was seen opening it, else its origin when the engine names one (a
// frame of another site judges its own requests), else the tab's page.
QString sourcePageOf(const WebResourceRequest &request)
{
    if (request.frameUrl.isValid())
        return request.frameUrl.toString(QUrl::FullyEncoded);
    if (request.initiator.isValid() && !request.initiator.host().isEmpty())
        return request.initiator.toString(QUrl::FullyEncoded);
    if (request.firstPartyUrl.isValid())
        return request.firstPartyUrl.toString(QUrl::FullyEncoded);
    return {};
}

} // namespace

ResourceVerdict applyResourceVerdict(WebResourceRequest &request, const QString &pageAddress, const QString &url)
{
    if (!frmParent)
        return ResourceVerdict::Pass;
    ResourceRequest asked;
    asked.pageAddress = pageAddress;
    asked.url = url;
    asked.type = request.type;
    asked.sourcePage = sourcePageOf(request);
    const ResourceVerdict verdict = filterResource(frmParent->resourceFilterState(), frmParent->adBlockLists,
                                                   frmParent->filterLists.current(), asked);
    switch (verdict) {
    case ResourceVerdict::RefuseImage:
        request.refuse(IMAGE_REFUSAL_CONTENT_TYPE);
        break;
    case ResourceVerdict::RefuseAd:
        request.refuse(AD_REFUSAL_CONTENT_TYPE);
        break;
    case ResourceVerdict::PassListed:
    case ResourceVerdict::Pass:
        break;
    }
    return verdict;
}
