#pragma once

class TFrameChild;
class SitePermissionQuestion;
class NoticeBar;

// The bar that asks under the tool bar when a site wants to use the camera,
// the microphone, the location, notifications, the mouse pointer or several
// downloads at once: the question, "Allow", "Block" and a close button (not
// now). One bar per open question; it goes when the question closes.
namespace SitePermissionBar {
// Shows the questions of the frame's view as they come.
void attach(TFrameChild *frame);
NoticeBar *show(TFrameChild *frame, SitePermissionQuestion *question);
} // namespace SitePermissionBar
