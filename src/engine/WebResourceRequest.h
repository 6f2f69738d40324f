#pragma once

#include "pagerules/ResourceType.h"

#include <QUrl>

// The kinds of request a resource filter can ask to see.
enum class WebResourceContext { All, Image, Media };

// One request of a page, handed to the view's resource handler before it goes
// to the network. The handler refuses it or leaves it alone.
struct WebResourceRequest
{
    QUrl url;
    WebResourceContext context = WebResourceContext::All; // Image or Media when it is one
    ResourceType type = ResourceType::Other;
    QUrl firstPartyUrl; // the address of the tab's page as the engine knows it
    QUrl initiator;     // the origin of the document that made the request; empty for the user's own
    QUrl frameUrl;      // the whole address of the frame that made it, where the page was seen opening it
    bool refused = false;
    const char *refusalContentType = nullptr; // a static string

    // The engine cannot send a forged status line; a refused request fails in
    // the page exactly as a 403 "Blocked" without a body would.
    void refuse(const char *contentType)
    {
        refused = true;
        refusalContentType = contentType;
    }
};
