#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

// Offers the tabs of a browser run that ended without closing: a line of
// text, "Restore" and a close button.
class RestoreBar : public QFrame
{
    Q_OBJECT
public:
    RestoreBar(int tabCount, QWidget *parent = nullptr);

    QLabel *lblRestore = nullptr;
    QPushButton *btnRestore = nullptr;
    QToolButton *btnRestoreClose = nullptr;

Q_SIGNALS:
    void restoreRequested();
};
