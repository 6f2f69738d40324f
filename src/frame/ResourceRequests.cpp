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

filterlists::ResourceType listTypeOf(WebResourceType type)
{
    using T = filterlists::ResourceType;
    switch (type) {
    case WebResourceType::Script: return T::Script;
    case WebResourceType::Image: return T::Image;
    case WebResourceType::Stylesheet: return T::Stylesheet;
    case WebResourceType::XmlHttpRequest: return T::XmlHttpRequest;
    case WebResourceType::Subdocument: return T::Subdocument;
    case WebResourceType::Document: return T::Document;
    case WebResourceType::Media: return T::Media;
    case WebResourceType::Font: return T::Font;
    case WebResourceType::Object: return T::Object;
    case WebResourceType::Ping: return T::Ping;
    case WebResourceType::WebSocket: return T::WebSocket;
    case WebResourceType::Other: break;
    }
    return T::Other;
}

// The document that made the request: its origin when the engine names
// one (a frame of another site judges its own requests), else the tab's page.
QString sourcePageOf(const WebResourceRequest &request)
{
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
    asked.type = listTypeOf(request.type);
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
