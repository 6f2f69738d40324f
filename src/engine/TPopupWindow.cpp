#include "engine/TPopupWindow.h"

#include "engine/TWVBrowser.h"
#include "engine/TWVPage.h"
#include "engine/TWVRequests.h"
#include "engine/TWVWindowParent.h"
#include "platform/KeepAlive.h"

#include <QCloseEvent>
#include <QIcon>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

QList<QPointer<TPopupWindow>> &registry()
{
    static QList<QPointer<TPopupWindow>> windows;
    return windows;
}

std::function<void(TPopupWindow *)> &openedHandler()
{
    static std::function<void(TPopupWindow *)> handler;
    return handler;
}

} // namespace

TPopupWindow::TPopupWindow()
    : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("popupWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_host = new TWVWindowParent(this);
    layout->addWidget(m_host);
    m_browser = new TWVBrowser(this);

    connect(m_browser, &TWVBrowser::DocumentTitleChanged, this, &QWidget::setWindowTitle);
    connect(m_browser, &TWVBrowser::FaviconChanged, this, [this] {
        if (page())
            setWindowIcon(page()->icon());
    });
    // Closed after the engine's event, which still reports from the page.
    connect(m_browser, &TWVBrowser::WindowCloseRequested, this, &QWidget::close,
            Qt::QueuedConnection);
    registry().append(this);
}

void TPopupWindow::closeEvent(QCloseEvent *event)
{
    if (KeepAlive::isHeld(this)) {
        // Closed (by its page or its opener) while one of its dialogs is
        // open: gone from the screen now, freed once the dialog returns.
        event->ignore();
        hide();
        KeepAlive::release(this, [this] { close(); });
        return;
    }
    m_closed = true;
    QWidget::closeEvent(event);
}

TPopupWindow::~TPopupWindow()
{
    registry().removeAll(this);
}

void TPopupWindow::setOpenedHandler(std::function<void(TPopupWindow *)> handler)
{
    openedHandler() = std::move(handler);
}

QWebEngineView *TPopupWindow::view() const
{
    return m_browser->view();
}

QWebEnginePage *TPopupWindow::page() const
{
    return m_browser->page();
}

QSize TPopupWindow::sizeFor(const QRect &requested)
{
    return QSize(requested.width() > 0 ? requested.width() : DEFAULT_WIDTH,
                 requested.height() > 0 ? requested.height() : DEFAULT_HEIGHT);
}

TPopupWindow *TPopupWindow::open(QWebEngineProfile *profile, QWebEngineNewWindowRequest &request)
{
    auto *window = new TPopupWindow;
    window->m_requested = request.requestedUrl().toString();
    const QRect asked = request.requestedGeometry();
    window->resize(sizeFor(asked));
    if (asked.width() > 0 && asked.height() > 0 && (asked.x() != 0 || asked.y() != 0))
        window->move(asked.topLeft());
    window->m_browser->AdoptPage(
        std::make_shared<TWVPendingPage>(TWVPage::forNewWindow(profile, request)));
    QPointer<TPopupWindow> guarded(window);
    if (openedHandler())
        openedHandler()(window);
    if (!guarded || guarded->m_closed)
        return nullptr;
    window->m_browser->CreateBrowser(window->m_host);
    window->show();
    return window;
}

QList<TPopupWindow *> TPopupWindow::openWindows()
{
    QList<TPopupWindow *> windows;
    for (const QPointer<TPopupWindow> &w : registry())
        if (w)
            windows << w.data();
    return windows;
}
