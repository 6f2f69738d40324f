#pragma once

#include <QPoint>
#include <QTabBar>
#include <QTabWidget>

// The tab strip: fixed-size tabs painted with the browser's gradients. Only
// the user's own gestures are reported: a selection of another tab by a left
// press or the keyboard (before and after the change), and a drag of the
// active tab, which moves it only when dropped onto another tab. Tabs do not
// slide while dragged and the mouse wheel does not switch tabs.
class TTabStrip : public QTabBar
{
    Q_OBJECT
public:
    explicit TTabStrip(QWidget *parent = nullptr);

    // A drag starts once the pointer has moved by the desktop's drag distance
    // with the left button held.
    void beginDrag(const QPoint &pressPos);
    void cancelDrag();
    bool isDragging() const { return m_dragging; }

    // Every selection the user makes goes through here, so that each runs
    // the same change steps; selecting the active or a disabled tab is none.
    void selectByUser(int index);
    // The enabled tab `step` places away from the active one, going round.
    int enabledTabFromCurrent(int step) const;

Q_SIGNALS:
    void selectionChanging();         // the user is about to select another tab
    void selectedByUser(int index);   // the user has selected this tab
    void leftButtonDown(const QPoint &pos);
    void dragDropped(const QPoint &pos); // a drag ended here (strip coordinates)

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_dragPending = false;
    bool m_dragging = false;
    QPoint m_pressPos;
};

// The page control holding one page per tab under the tab strip. Its own
// keys (Ctrl+Tab and Ctrl+Shift+Tab) select through the strip as a click does.
class TPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
    TTabStrip *strip() const { return m_strip; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TTabStrip *m_strip;
};
