#pragma once

#include "blocking/filterlists/FilterEngine.h"

#include <QString>

#include <string>

class AdBlockLists;

// What the browser knows when one request of a tab arrives.
struct ResourceFilterState
{
    bool blockImages = false;
    bool adBlocker = false;
    bool appExit = false;
    bool tabExit = false;
};

enum class ResourceVerdict {
    Pass,        // goes to the network and is not listed
    PassListed,  // goes to the network; listed in the panel of let-through requests
    RefuseImage, // refused by image blocking ("image/jpeg")
    RefuseAd,    // refused by the block list ("media"), counted on the tool bar
};

inline constexpr const char *IMAGE_REFUSAL_CONTENT_TYPE = "image/jpeg";
inline constexpr const char *AD_REFUSAL_CONTENT_TYPE = "media";

// The resource filter of a tab. Image blocking refuses every request that
// reaches it; otherwise, with the ad-blocker on and the tab's page not
// whitelisted, a request whose address contains a block-list entry is refused.
ResourceVerdict filterResource(const ResourceFilterState &state, const AdBlockLists &lists,
                               const QString &pageAddress, const QString &requestUrl);

// One request as the filter lists see it.
struct ResourceRequest
{
    QString pageAddress; // the tab's address box: the whitelist and $document read it
    QString url;         // the request's address as the lists read it
    filterlists::ResourceType type = filterlists::ResourceType::Other;
    // The document that made the request (its frame's address, else the
    // tab's first party); empty: the tab's page. $domain and third party
    // are judged against it.
    QString sourcePage;
};

// The same filter with the subscribed filter lists after the user's own:
// a whitelisted page is exempt from both, the user's block list refuses
// first, then the lists' rules decide, their exceptions included, and a
// page that a $document exception covers has nothing refused. `engine` may
// be null (no list on, or not compiled yet). `rule` receives the filter-list
// rule that decided, when one did.
ResourceVerdict filterResource(const ResourceFilterState &state, const AdBlockLists &lists,
                               const filterlists::FilterEngine *engine, const ResourceRequest &request,
                               std::string *rule = nullptr);

// Whether a navigation to `url` must be stopped: the ad-blocker is on, the
// address is not whitelisted and contains a block-list entry.
enum class NavigationVerdict { Whitelisted, Stop, Allow };
NavigationVerdict checkNavigation(const ResourceFilterState &state, const AdBlockLists &lists,
                                  const QString &url);
