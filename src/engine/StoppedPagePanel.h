#pragma once

#include "engine/PagePanel.h"
#include <QUrl>
#include <functional>

class QLabel;

// What a tab shows when its page's process has died (crashed, ended by the
// system when memory ran out, or killed): the browser's own page over the
// dead one, with the reason, the address and a Reload button. The tool bar,
// the address box, the title and the back list stay as they were. A page
// may share its process with the windows it opened, so each page says how
// many tabs the one ending took with it.
class StoppedPagePanel : public PagePanel
{
    Q_OBJECT
public:
    enum class Reason { Normal, Abnormal, Crashed, Killed, StoppedByUser };

    // Shows the page over `host` (replacing one shown already); `reload`
    // runs when the user presses Reload.
    static StoppedPagePanel *showOver(QWidget *host, Reason reason, int exitCode,
                                      const QUrl &address, qint64 processId,
                                      std::function<void()> reload);
    // Removes the page shown over `host`, if any (a new load started).
    static void removeFrom(QWidget *host);

    static QString reasonText(Reason reason, int exitCode);
    static QString tabsText(int tabs);
    int tabsStopped() const;

    ~StoppedPagePanel() override;

private:
    StoppedPagePanel(QWidget *host, Reason reason, int exitCode, const QUrl &address,
                     qint64 processId, std::function<void()> reload);
    void refreshCount();
    // Over the whole page, as the page it stands for.
    void place() override;

    qint64 m_processId;
    QLabel *m_count = nullptr;
    std::function<void()> m_reload;
};
