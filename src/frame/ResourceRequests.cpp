#include "frame/ResourceRequests.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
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

ResourceVerdict applyResourceVerdict(WebResourceRequest &request, const QString &pageAddress, const QString &url)
{
    if (!frmParent)
        return ResourceVerdict::Pass;
    const ResourceVerdict verdict =
        filterResource(frmParent->resourceFilterState(), frmParent->adBlockLists, pageAddress, url);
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
