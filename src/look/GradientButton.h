#pragma once

#include <QColor>
#include <QToolButton>

// A flat button filled with a vertical gradient, with a second gradient while
// the pointer is over it. Used for the tool bars and the floating tab buttons.
class GradientButton : public QToolButton
{
    Q_OBJECT
public:
    explicit GradientButton(QWidget *parent = nullptr);

    void setGradient(const QColor &from, const QColor &to);
    void setHotGradient(const QColor &from, const QColor &to);
    QColor gradientFrom() const { return m_from; }
    QColor gradientTo() const { return m_to; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor m_from{Qt::yellow};
    QColor m_to{0xFF, 0x80, 0x00};
    QColor m_hotFrom;
    QColor m_hotTo;
    bool m_hot = false;
};
