#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

// The slim bar along the bottom of a frame that searches its page: a text
// field, "previous" and "next", the match count, a case toggle and a close
// button. It knows nothing of the engine; the frame answers its requests.
class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);

    QLineEdit *edtFind = nullptr;
    QToolButton *btnFindPrevious = nullptr;
    QToolButton *btnFindNext = nullptr;
    QLabel *lblMatches = nullptr;
    QToolButton *btnMatchCase = nullptr;
    QToolButton *btnFindClose = nullptr;

    QString text() const;
    bool caseSensitive() const;
    // Shows the bar with its field focused and its text selected.
    void open();
    void showResult(int activeMatch, int numberOfMatches);
    void setDark(bool dark);

Q_SIGNALS:
    // The text changed or the case toggle moved: search from the start.
    void searchChanged();
    // Enter, F3, "next" (false) or Shift+Enter, Shift+F3, "previous" (true).
    void stepRequested(bool backward);
    // Escape or the close button.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
