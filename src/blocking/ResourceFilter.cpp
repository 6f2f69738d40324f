#include "blocking/ResourceFilter.h"

#include "blocking/AdBlockLists.h"

ResourceVerdict filterResource(const ResourceFilterState &state, const AdBlockLists &lists,
                               const QString &pageAddress, const QString &requestUrl)
{
    if (state.blockImages)
        return ResourceVerdict::RefuseImage;
    if (!state.adBlocker || state.appExit || state.tabExit)
        return ResourceVerdict::Pass;
    const AdBlockGate gate{state.appExit, state.tabExit};
    if (lists.urlInWhitelist(pageAddress, gate))
        return ResourceVerdict::Pass;
    if (lists.shouldBlockUrl(requestUrl, gate))
        return ResourceVerdict::RefuseAd;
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
