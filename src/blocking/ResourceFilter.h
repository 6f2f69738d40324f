#pragma once

#include <QString>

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

// Whether a navigation to `url` must be stopped: the ad-blocker is on, the
// address is not whitelisted and contains a block-list entry.
enum class NavigationVerdict { Whitelisted, Stop, Allow };
NavigationVerdict checkNavigation(const ResourceFilterState &state, const AdBlockLists &lists,
                                  const QString &url);
