#pragma once

#include <QFrame>

// A panel the browser lays over a tab's page, its host: it follows the
// host's size. By default a box at the top, centred, as wide as a short
// question needs.
class PagePanel : public QFrame
{
    Q_OBJECT
protected:
    // Subclasses call place() once their contents are laid out.
    explicit PagePanel(QWidget *host);
    virtual void place();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
