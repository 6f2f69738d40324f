#pragma once

#include <QFrame>

class GradientButton;
class QHBoxLayout;
class QLabel;
class QToolButton;

// A bar in the frame's look, placed under the tool bar: a line of plain text
// (sites and user names are never read as markup), gradient buttons, and a
// close button at the right end.
class NoticeBar : public QFrame
{
    Q_OBJECT
public:
    explicit NoticeBar(const QString &objectName, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    GradientButton *addButton(const QString &objectName, const QString &caption);

    QLabel *label() const { return m_label; }
    QToolButton *closeButton() const { return m_close; }

    // Hides the bar and frees it a moment later.
    void dismiss();

Q_SIGNALS:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row = nullptr;
    QLabel *m_label = nullptr;
    QToolButton *m_close = nullptr;
    int m_buttons = 0;
};
