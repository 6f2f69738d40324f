#pragma once

#include <functional>

class QDialog;
class QWidget;

// A tab, a pop-up or a window is never freed while a nested event loop runs
// on its behalf: a dialog opened over it, a page's own dialog, or an engine
// call that lets other events run. Code that opened the loop still runs on
// the widget once the loop returns, and a dialog whose parent is freed during
// its loop takes the process down with it.
//
// The rule: every such loop opens a Scope on its owner. Whoever wants to free
// a widget calls release(): the loops held inside it are dismissed (as if the
// user cancelled), and the widget's last step runs once the last of them has
// returned and the code that opened it has gone back to the event loop.
namespace KeepAlive {

class Scope
{
public:
    // `dismiss` ends the loop early (rejects the dialog, quits the loop); the
    // scope holds nothing when `owner` is null.
    explicit Scope(QWidget *owner, std::function<void()> dismiss = {});
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    struct Entry; // what the registry of open scopes keeps

private:
    Entry *m_entry = nullptr;
};

// True while a scope is open on `part` or on a widget inside it.
bool isHeld(const QWidget *part);

// Runs `lastStep` for `part`: at once when nothing holds it; otherwise the
// loops held inside it are dismissed and `lastStep` runs once they have all
// returned, after the code on the stack at that moment has finished (it runs
// as a deferred delete does, never inside a nested processEvents). A part
// freed meanwhile by its parent drops its step.
void release(QWidget *part, std::function<void()> lastStep);

// True while `widget` or a window it lies in waits for its last step: no
// new dialog should open over it.
bool isReleasing(const QWidget *widget);

// Runs a heap dialog modally under a scope on its parent widget; the result
// is QDialog::Rejected when the dialog was dismissed or deleted meanwhile,
// or was not shown because its parent is being released.
// The dialog is still alive afterwards unless something else deleted it.
int exec(QDialog *dialog);

} // namespace KeepAlive
