// The main window's side of the view modes: the main menu, the border, and
// the placement a full-screen mode leaves and returns to.
#include "app/TfrmParent.h"

#include <QMenuBar>
#include <QScreen>

void TfrmParent::showMainMenu(bool on)
{
    menuBar()->setVisible(on);
}

void TfrmParent::setSizeableBorder(bool sizeable)
{
    if (windowFlags().testFlag(Qt::FramelessWindowHint) == !sizeable)
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, !sizeable);
    if (visible)
        show(); // changing the flags hides a top-level window
}

void TfrmParent::beginFullScreenPlacement(FullScreenKind kind)
{
    (kind == FullScreenKind::F10 ? m_f10Placement : m_pageFullScreenPlacement) = {windowState(), geometry()};
    setSizeableBorder(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void TfrmParent::fillNearestMonitor()
{
    setWindowState(windowState() & ~Qt::WindowMaximized);
    if (QScreen *monitor = screen())
        setGeometry(monitor->geometry());
}

void TfrmParent::restorePlacement(FullScreenKind kind)
{
    const WindowPlacement &saved = kind == FullScreenKind::F10 ? m_f10Placement : m_pageFullScreenPlacement;
    if (saved.state.testFlag(Qt::WindowMaximized)) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setGeometry(saved.bounds);
    }
}
