#include "blocking/ResourceFilter.h"

#include "blocking/AdBlockLists.h"

ResourceVerdict filterResource(const ResourceFilterState &state, const AdBlockLists &lists,
                               const QString &pageAddress, const QString &requestUrl)
{
    ResourceRequest request;
    request.pageAddress = pageAddress;
    request.url = requestUrl;
    return filterResource(state, lists, nullptr, request);
}

ResourceVerdict filterResource(const ResourceFilterState &state, const AdBlockLists &lists,
                               const filterlists::FilterEngine *engine, const ResourceRequest &request,
                               std::string *rule)
{
    const QString &pageAddress = request.pageAddress;
    const QString &requestUrl = request.url;
    if (state.blockImages)
        return ResourceVerdict::RefuseImage;
    if (!state.adBlocker || state.appExit || state.tabExit)
        return ResourceVerdict::Pass;
    const AdBlockGate gate{state.appExit, state.tabExit};
    if (lists.urlInWhitelist(pageAddress, gate))
        return ResourceVerdict::Pass;
    if (lists.shouldBlockUrl(requestUrl, gate))
        return ResourceVerdict::RefuseAd;
    if (engine) {
        const QByteArray url = requestUrl.toUtf8();
        // A page being opened is its own context: "$third-party" and
        // "$domain" are about the site it belongs to.
        const QByteArray page = request.type == filterlists::ResourceType::Document ? url
                                : request.sourcePage.isEmpty()                     ? pageAddress.toUtf8()
                                                                                   : request.sourcePage.toUtf8();
        filterlists::Request asked;
        asked.url = std::string_view(url.constData(), std::size_t(url.size()));
        asked.pageUrl = std::string_view(page.constData(), std::size_t(page.size()));
        asked.type = request.type;
        // A frame's request: the tab's page's $document exception covers it
        // too, by the engine's one rule for exceptions against $important.
        const bool ofAFrame = request.type != filterlists::ResourceType::Document && !request.sourcePage.isEmpty()
            && request.sourcePage != pageAddress;
        const QByteArray top = !ofAFrame ? QByteArray()
            : pageAddress.toUtf8();
        asked.topPageUrl = std::string_view(top.constData(), std::size_t(top.size()));
        const filterlists::Decision decision = engine->decide(asked);
        if (rule)
            rule->assign(decision.rule);
        if (decision.blocked)
            return ResourceVerdict::RefuseAd;
    }
    return ResourceVerdict::PassListed;
}

NavigationVerdict checkNavigation(const ResourceFilterState &state, const AdBlockLists &lists,
                                  const QString &url)
{
    if (!state.adBlocker)
        return NavigationVerdict::Allow;
    const AdBlockGate gate{state.appExit, state.tabExit};
    if (lists.urlInWhitelist(url, gate))
        return NavigationVerdict::Whitelisted;
    if (lists.shouldBlockUrl(url, gate))
        return NavigationVerdict::Stop;
    return NavigationVerdict::Allow;
}
