/*
 * Keeps a panel centred 10 pixels below its parent's top, re-placing it on every parent resize its
 * event filter sees.
 */
#include "engine/PagePanel.h"

#include <QEvent>

PagePanel::PagePanel(QWidget *host)
    : QFrame(host)
{
    host->installEventFilter(this);
}

void PagePanel::place()
{
    QWidget *host = parentWidget();
    // A 300-pixel host gives 280; hosts wider than 480 are capped at 460, and hosts narrower than
    // 220 still get 200.
    const int width = qMin(460, qMax(200, host->width() - 20));
    // Wrapped text needs more height the narrower the box.
    resize(width, hasHeightForWidth() ? heightForWidth(width) : sizeHint().height());
    move((host->width() - width) / 2, 10);
}

bool PagePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}
