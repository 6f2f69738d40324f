#pragma once

#include "suggest/AddressSuggestions.h"

#include <QFrame>
#include <QList>

// The list of suggestions under the address box: a window of its own that
// floats over the page without taking the focus, so the box keeps the keys
// while the list shows. Rows are owner-drawn (SuggestionRows); the box's
// handler moves the current row, the mouse picks one.
class SuggestionPopup : public QFrame
{
    Q_OBJECT
public:
    explicit SuggestionPopup(QWidget *host);

    // Shows `rows` under `anchor` (the address box), as wide as it; the
    // current row is cleared.
    void showRows(const QList<SuggestionRow> &rows, QWidget *anchor);
    const QList<SuggestionRow> &rows() const { return m_rows; }
    // Moves the list under `anchor` again (its window moved or changed size).
    void placeUnder(QWidget *anchor);

    // -1: no row is current, Enter acts on the text.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    // Up and Down: one row further, wrapping through "no row".
    void moveCurrentRow(int steps);

    // The rectangle of a row in the popup's own coordinates.
    QRect rowRect(int row) const;

    // Paints rows of every kind once, off screen, while no list shows: the
    // fonts, glyphs and pictures the list draws with are then loaded before
    // the first key typed waits for them.
    void prepare();

Q_SIGNALS:
    void rowClicked(int row, bool newTab);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int rowAt(const QPoint &pos) const;

    QList<SuggestionRow> m_rows;
    int m_current = -1;
};

// The note on the right of a row ("Switch to tab", "Found in page text");
// empty for rows that load their address in the tab as their words say.
QString suggestionNote(const SuggestionRow &row);
