#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

// The background of the borderless tool windows: a vertical gradient that
// fills the window and doubles as its title bar, so pressing the mouse on it
// drags the window.
class GradientPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GradientPanel(QWidget *parent = nullptr);

    void setGradient(const QColor &from, const QColor &to);
    QColor gradientFrom() const { return m_from; }
    QColor gradientTo() const { return m_to; }

    // Whether pressing on the panel drags its window (on by default).
    void setDragsWindow(bool on) { m_dragsWindow = on; }
    bool dragsWindow() const { return m_dragsWindow; }

    // Starts moving the window as if the press had been on its title bar.
    // Returns true when the window system took the move over; otherwise the
    // panel moves the window itself while the button stays down.
    bool dragWindow(const QPointF &globalPressPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_from;
    QColor m_to;
    bool m_dragsWindow = true;
    bool m_manualDrag = false;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
};
