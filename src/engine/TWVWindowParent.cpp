#include "engine/TWVWindowParent.h"

#include <QWebEngineView>

TWVWindowParent::TWVWindowParent(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
}

void TWVWindowParent::setEngineView(QWebEngineView *view)
{
    m_view = view;
    view->setParent(this);
    UpdateSize();
    view->show();
}

void TWVWindowParent::UpdateSize()
{
    if (m_view)
        m_view->setGeometry(rect());
}

bool TWVWindowParent::CanFocus() const
{
    return isVisible() && isEnabled();
}

void TWVWindowParent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}
