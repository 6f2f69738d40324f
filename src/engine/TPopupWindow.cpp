#include "engine/TPopupWindow.h"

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

} // namespace

TPopupWindow::TPopupWindow(QWebEngineProfile *profile)
    : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("popupWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    auto *page = new QWebEnginePage(profile, m_view);
    m_view->setPage(page);
    layout->addWidget(m_view);

    connect(page, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(page, &QWebEnginePage::iconChanged, this, &QWidget::setWindowIcon);
    connect(page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [profile](QWebEngineNewWindowRequest &request) { open(profile, request); });
    registry().append(this);
}

TPopupWindow::~TPopupWindow()
{
    registry().removeAll(this);
}

QWebEnginePage *TPopupWindow::page() const
{
    return m_view->page();
}

QSize TPopupWindow::sizeFor(const QRect &requested)
{
    return QSize(requested.width() > 0 ? requested.width() : DEFAULT_WIDTH,
                 requested.height() > 0 ? requested.height() : DEFAULT_HEIGHT);
}

TPopupWindow *TPopupWindow::open(QWebEngineProfile *profile, QWebEngineNewWindowRequest &request)
{
    auto *window = new TPopupWindow(profile);
    const QRect asked = request.requestedGeometry();
    window->resize(sizeFor(asked));
    if (asked.width() > 0 && asked.height() > 0 && (asked.x() != 0 || asked.y() != 0))
        window->move(asked.topLeft());
    request.openIn(window->page());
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
