#pragma once

#include <QLineEdit>

class QMenu;

// The address box: borderless, its selection visible while unfocused. It
// paints the scheme at the start of an address in a colour of its own
// (AddressColouring); everything else, the selection and the caret are the
// line edit's own. Reports gaining and losing the focus so the frame can
// switch its font between upright and italic.
class TAddressBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TAddressBox(QWidget *parent = nullptr);

    // The menu a right click opens. Its items' shortcuts act while the box
    // has the focus, ahead of the line edit's own editing keys.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_popupMenu; }

Q_SIGNALS:
    void entered();
    void exited();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Draws the coloured characters over what the line edit has painted.
    virtual void Paint(QPainter &painter);

private:
    bool isPopupShortcut(const QKeySequence &keys) const;

    QMenu *m_popupMenu = nullptr;
    // The selection as it was when the paint began; put back afterwards.
    int sStart = -1;
    int sLength = 0;
};
