#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class GradientButton;
class QGroupBox;
class QWidget;

// Pieces shared by the ad-block settings window and its two input windows.
namespace AdBlockWindowParts {

// Pixel-sized fonts, so the controls fit their fixed geometry on any screen.
QFont makeFont(const QString &family, int pixelSize, bool bold = false, bool italic = false);
QFont buttonFont();      // 16 px Calibri Light
QFont groupCaptionFont(); // 16 px bold Calibri

GradientButton *button(QWidget *parent, const char *name, const QString &caption,
                       const QRect &geometry);
// A frame drawn around controls that lie beside it on the same parent, so
// switching the frame off never switches them off with it.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);

// Places a tool window in the middle of the main window (of the screen while
// there is none).
void centreOnMainWindow(QWidget *window);

} // namespace AdBlockWindowParts
