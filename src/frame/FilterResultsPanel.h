#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QListWidget;
class QPushButton;
class QTimer;

// The side panel of a tab that lists the requests the block lists let
// through, together with the tool bar's counter of refused requests. Both
// catch up with the request filter's verdicts at a steady pace, not once per
// request.
class FilterResultsPanel : public QWidget
{
    Q_OBJECT
public:
    // `counter` shows the number of refused requests as its caption; a blank
    // caption means the requests are not counted.
    FilterResultsPanel(QAbstractButton *counter, QWidget *parent);

    QListWidget *const lstAdUrls;
    QWidget *const Panel5; // the button strip along the bottom
    QPushButton *const btnClearList;
    QPushButton *const btnHide;

    // One verdict of the request filter; shown at the next catch-up.
    void countRefused();
    void listPassed(const QString &url);
    // Brings the counter and the list up to date with the verdicts so far.
    void showFilterResults();
    // Counting starts again from zero, or stops with a blank caption.
    void restartCounter(bool counting);
    void clearList();
    // The user's Hide: the list empties and the panel goes.
    void hideAndClear();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleFilterResults();

    QAbstractButton *m_counter;
    QTimer *m_catchUp = nullptr;
    qint64 m_refusedNotShown = 0;
    QStringList m_passedNotShown;
};
