// Find in page.
#include "engine/TWVBrowser.h"

#include <QTimer>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace {
constexpr int STOP_FIND_UNSELECT_AGAIN_MS = 150;
}

void TWVBrowser::FindText(const QString &text, bool caseSensitive, bool backward)
{
    QWebEnginePage *target = page();
    if (!target) {
        Q_EMIT FindTextFinished(0, 0);
        return;
    }
    QWebEnginePage::FindFlags flags;
    if (caseSensitive)
        flags |= QWebEnginePage::FindCaseSensitively;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    // The engine goes on with its current search when only the case changes;
    // a new search counts the matches afresh.
    if (caseSensitive != m_findCaseSensitive)
        target->findText(QString());
    m_findCaseSensitive = caseSensitive;
    // The answer comes through the page's findTextFinished signal, connected
    // once when the view is made; a search replaced by a newer one is
    // answered by the newer one only.
    target->findText(text, flags);
}

void TWVBrowser::StopFinding()
{
    if (QWebEnginePage *target = page()) {
        target->findText(QString());
        target->triggerAction(QWebEnginePage::Unselect);
        // Ending a search selects its active match, and that request can reach
        // the page after the Unselect above; unselect again once it has landed.
        QTimer::singleShot(STOP_FIND_UNSELECT_AGAIN_MS, target,
                           [target] { target->triggerAction(QWebEnginePage::Unselect); });
    }
}

void TWVBrowser::connectFindEvents()
{
    connect(page(), &QWebEnginePage::findTextFinished, this,
            [this](const QWebEngineFindTextResult &result) {
                Q_EMIT FindTextFinished(result.activeMatch(), result.numberOfMatches());
            });
}
