/*
 * Small builders for the ad-block window's widgets that share its fonts and button gradient, plus
 * a helper that centres a window. Each built widget gets the given parent, which owns it under
 * Qt's parent-child rules.
 */
#include "dialogs/AdBlockWindowParts.h"

#include "app/TfrmParent.h"
#include "look/GradientButton.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>

namespace AdBlockWindowParts {

QFont makeFont(const QString &family, int pixelSize, bool bold, bool italic)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont buttonFont()
{
    return makeFont(QStringLiteral("Calibri Light"), 16);
}

QFont groupCaptionFont()
{
    return makeFont(QStringLiteral("Calibri"), 16, true);
}

GradientButton *button(QWidget *parent, const char *name, const QString &caption,
                       const QRect &geometry)
{
    auto *b = new GradientButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGradient(Qt::white, QColor(0xC0, 0xC0, 0xC0));
    b->setFont(buttonFont());
    b->setGeometry(geometry);
    return b;
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    g->setFont(groupCaptionFont());
    g->setGeometry(geometry);
    // Puts the group box at the bottom of its parent's stacking order, so sibling widgets placed
    // over its area stay visible and clickable.
    g->lower();
    return g;
}

void centreOnMainWindow(QWidget *window)
{
    QRect area;
    // Centres on frmParent's frame while it is visible, otherwise on the primary screen's
    // available area. An empty area leaves the window where it is.
    if (frmParent && frmParent->isVisible())
        area = frmParent->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    // Frame geometry includes the title bar, so the whole window, decorations included, is
    // centred.
    QRect r = window->frameGeometry();
    r.moveCenter(area.center());
    window->move(r.topLeft());
}

} // namespace AdBlockWindowParts
