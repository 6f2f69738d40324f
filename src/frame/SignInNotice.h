#pragma once

#include <QString>
#include <memory>

class NoticeBar;
class SavedSignInNotice;
class TFrameChild;

// The notice under the tool bar after a sign-in was saved: "Undo", "Never
// for this site" and a close button; the newest replaces the one before.
// When no keyring answered, the notice says once a run that passwords
// cannot be saved.
namespace SignInNotice {
void attach(TFrameChild *frame);
NoticeBar *showSaved(TFrameChild *frame, std::shared_ptr<SavedSignInNotice> notice);
NoticeBar *showNotSaved(TFrameChild *frame, const QString &why);
} // namespace SignInNotice
