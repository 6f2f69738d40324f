#include "platform/KeepAlive.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

namespace KeepAlive {

struct Scope::Entry
{
    QPointer<QWidget> owner;
    std::function<void()> dismiss;
    bool dismissed = false;
};

namespace {

struct PendingRelease
{
    QPointer<QWidget> part;
    std::function<void()> lastStep;
    bool scheduled = false; // its step waits for the event loop
};

std::vector<Scope::Entry *> &openScopes()
{
    static std::vector<Scope::Entry *> scopes;
    return scopes;
}

std::vector<std::shared_ptr<PendingRelease>> &pendingReleases()
{
    static std::vector<std::shared_ptr<PendingRelease>> pending;
    return pending;
}

bool holds(const QWidget *part, const QWidget *owner)
{
    return owner && (owner == part || part->isAncestorOf(owner));
}

// Runs its step when the event loop deletes it: a deferred delete is
// delivered only once the code that posted it has returned to the loop, so
// the step never runs inside a processEvents of the code it frees.
class DeferredStep final : public QObject
{
public:
    explicit DeferredStep(std::function<void()> step)
        : m_step(std::move(step))
    {
    }
    ~DeferredStep() override
    {
        if (m_step)
            m_step();
    }

private:
    std::function<void()> m_step;
};

void dismissInside(const QWidget *part)
{
    // Copied first: a dismiss may end a loop and so close scopes.
    std::vector<std::function<void()>> toDismiss;
    for (Scope::Entry *entry : openScopes()) {
        if (!entry->dismissed && holds(part, entry->owner) && entry->dismiss) {
            entry->dismissed = true;
            toDismiss.push_back(entry->dismiss);
        }
    }
    for (const auto &dismiss : toDismiss)
        dismiss();
}

void forget(const std::shared_ptr<PendingRelease> &release)
{
    auto &pending = pendingReleases();
    pending.erase(std::remove(pending.begin(), pending.end(), release), pending.end());
}

void runWhenLoopReturns(std::shared_ptr<PendingRelease> release)
{
    release->scheduled = true;
    (new DeferredStep([release] {
        release->scheduled = false;
        if (!release->part) {
            forget(release);
        } else if (isHeld(release->part)) {
            // Held again meanwhile (a page asked once more): wait for that too.
            dismissInside(release->part);
        } else {
            forget(release);
            release->lastStep();
        }
    }))->deleteLater();
}

void scheduleReleasedSteps()
{
    // Copied: scheduling never changes the list, but a step may.
    const auto pending = pendingReleases();
    for (const auto &release : pending) {
        if (!release->part)
            forget(release);
        else if (!release->scheduled && !isHeld(release->part))
            runWhenLoopReturns(release);
    }
}

} // namespace

Scope::Scope(QWidget *owner, std::function<void()> dismiss)
{
    if (!owner)
        return;
    m_entry = new Entry{owner, std::move(dismiss)};
    openScopes().push_back(m_entry);
}

Scope::~Scope()
{
    if (!m_entry)
        return;
    auto &scopes = openScopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), m_entry), scopes.end());
    delete m_entry;
    scheduleReleasedSteps();
}

bool isHeld(const QWidget *part)
{
    if (!part)
        return false;
    return std::any_of(openScopes().begin(), openScopes().end(),
                       [part](const Scope::Entry *entry) { return holds(part, entry->owner); });
}

void release(QWidget *part, std::function<void()> lastStep)
{
    if (!part)
        return;
    if (!isHeld(part)) {
        lastStep();
        return;
    }
    pendingReleases().push_back(std::make_shared<PendingRelease>(PendingRelease{part, std::move(lastStep)}));
    dismissInside(part);
}

bool isReleasing(const QWidget *widget)
{
    return widget
           && std::any_of(pendingReleases().begin(), pendingReleases().end(),
                          [widget](const std::shared_ptr<PendingRelease> &release) {
                              return release->part && holds(release->part, widget);
                          });
}

int exec(QDialog *dialog)
{
    if (isReleasing(dialog->parentWidget()))
        return QDialog::Rejected; // its window is on its way out
    QPointer<QDialog> guard(dialog);
    Scope scope(dialog->parentWidget(), [guard] {
        if (guard)
            guard->reject();
    });
    const int result = dialog->exec();
    return guard ? result : int(QDialog::Rejected);
}

} // namespace KeepAlive
