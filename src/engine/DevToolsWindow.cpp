#include "engine/DevToolsWindow.h"

#include "engine/TWVBrowser.h"

#include <QList>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <utility>

namespace {

QList<QPointer<QWidget>> &openWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

void closeDevToolsWindows()
{
    const QList<QPointer<QWidget>> windows = std::exchange(openWindows(), {});
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
}

QWidget *openDevToolsWindow(TWVBrowser *browser)
{
    QWebEnginePage *inspected = browser ? browser->page() : nullptr;
    if (!inspected)
        return nullptr;
    if (QWebEnginePage *tools = inspected->devToolsPage()) {
        if (auto *view = qobject_cast<QWebEngineView *>(QWebEngineView::forPage(tools))) {
            QWidget *window = view->window();
            window->show();
            window->raise();
            window->activateWindow();
            return window;
        }
    }
    // A window of its own that frees itself, and its page, when closed.
    auto *view = new QWebEngineView;
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setObjectName(QStringLiteral("devToolsWindow"));
    auto *page = new QWebEnginePage(inspected->profile(), view);
    view->setPage(page);
    inspected->setDevToolsPage(page);
    view->setWindowTitle(QStringLiteral("Developer Tools - %1").arg(browser->Source()));
    view->resize(1000, 700);
    openWindows().removeAll(nullptr);
    openWindows().append(view);
    view->show();
    return view;
}
