#pragma once

#include <QObject>
#include <QPixmap>

class QLabel;
class QTimer;

// The picture a tool bar shows while its page loads: a spinning arc drawn
// into a label, frame by frame, in light or dark colours.
class LoadingAnimation : public QObject
{
    Q_OBJECT
public:
    enum class Theme { Light, Dark };

    LoadingAnimation(QLabel *label, Theme theme);

    void start();
    void stop();
    bool isRunning() const;

    // One frame of the animation at `step` (0 to STEPS - 1), for a label of `size`.
    static QPixmap frame(Theme theme, QSize size, int step);
    static constexpr int STEPS = 12;

private:
    void advance();

    QLabel *m_label;
    Theme m_theme;
    QTimer *m_timer;
    int m_step = 0;
};

// The picture shown once a page has loaded.
QPixmap loadCompletePicture(QSize size);
