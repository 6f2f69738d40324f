/*
 * Keeps one address per frame origin: the list is cleared when the main frame opens a page, filled
 * as frames open, and searched by a request's initiator origin.
 */
#include "pagerules/FrameAddresses.h"

#include "pagerules/SiteOrigin.h"

#include <algorithm>

void FrameAddresses::pageOpened()
{
    frames_.clear();
}

void FrameAddresses::frameOpened(const QUrl &address)
{
    QString origin = siteOrigin(address);
    if (origin.isEmpty())
        return;
    // Dropping any earlier frame of this origin keeps the later address; when the list is full,
    // the oldest entry at the front goes.
    std::erase_if(frames_, [&](const Frame &f) { return f.origin == origin; });
    if (frames_.size() >= kMaxFrames)
        frames_.erase(frames_.begin());
    frames_.push_back(Frame{std::move(origin), address});
}

QUrl FrameAddresses::frameOf(const QUrl &initiator, const QUrl &page) const
{
    if (frames_.empty())
        return {};
    const QString origin = siteOrigin(initiator);
    if (origin.isEmpty() || origin == siteOrigin(page))
        return {};
    const auto it = std::find_if(frames_.begin(), frames_.end(), [&](const Frame &f) { return f.origin == origin; });
    return it == frames_.end() ? QUrl() : it->address;
}
