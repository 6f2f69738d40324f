#pragma once

#include <QUrl>

#include <vector>

// The whole addresses of the frames a page has opened, so that a request
// whose engine names only the origin of the document that made it can be
// judged with its frame's address ($document exceptions with a path, the
// frame's own page). A frame is known by its origin; of two frames of one
// origin the later one is taken. Bounded: a page opening frames without end
// keeps the latest.
class FrameAddresses
{
public:
    static constexpr std::size_t kMaxFrames = 32;

    // The main frame opens a new address: its old frames go.
    void pageOpened();
    void frameOpened(const QUrl &address);
    // The frame address for a request made by a document of `initiator`, on a
    // page whose main frame shows `page`; empty when the initiator is the
    // page's own origin (the page itself, or a frame that cannot be told
    // from it) or no frame of that origin was seen.
    QUrl frameOf(const QUrl &initiator, const QUrl &page) const;

private:
    struct Frame
    {
        QString origin;
        QUrl address;
    };
    std::vector<Frame> frames_;
};
