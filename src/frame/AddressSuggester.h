#pragma once

#include "suggest/AddressSuggestions.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QTimer;
class SuggestionPopup;
class TAddressBox;

// Suggestions while the user types into the address box: the list under it,
// the inline completion and the keys that work them. What the rows come from
// and what opening one does are the frame's, handed in as functions.
//
// The list is made from a zero-length timer, so keys already waiting are
// typed before the sources are asked (a burst of keys makes one query), and
// the box never waits for a query between two keys. While the history looks
// for the text, the list waits for its answer a moment: drawn once, with
// the rows that stay.
class AddressSuggester : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        // The suggestion core with the sources of this moment (a private
        // tab's have no history and no closed tabs).
        std::function<AddressSuggestions()> suggestions;
        // Opens a row: in this tab, or in a new one.
        std::function<void(const SuggestionRow &row, bool newTab)> open;
        // Removes the address from the history.
        std::function<void(const QString &url)> forgetHistory;
        // Whether a source is still looking for the text last asked about
        // (optional): the list then waits a moment for its rows rather than
        // showing rows that are replaced at once.
        std::function<bool()> answering;
    };

    // The longest the list waits for a source still looking: the list stays
    // as it was, then shows what is at hand.
    static constexpr int PATIENCE_MS = 50;
    // After the box first has the focus, the list gets ready to be drawn
    // (SuggestionPopup::prepare()) once this long has passed.
    static constexpr int PREPARE_DELAY_MS = 100;

    AddressSuggester(TAddressBox *box, Hooks hooks);
    ~AddressSuggester() override;

    SuggestionPopup *popup() const;
    bool isEditing() const { return m_editing; }
    // The address Enter opens while the box shows an inline completion.
    QString completionUrl() const { return m_completion.url; }

    // Ends the editing without touching the box's text (the page changed it).
    void stopEditing();
    // A source has more to offer (an answer came in): the list is made again.
    void sourcesChanged();
    // No list is waiting to be made (used by tests).
    bool isUpToDate() const;

Q_SIGNALS:
    // After a list was shown or hidden for the text typed (used by tests).
    void suggestionsUpdated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textEdited(const QString &text);
    void refresh();
    bool holdsForAnswer();
    void showCompletion(const Suggestions &suggestions);
    bool handleKey(QKeyEvent *key);
    void openChosen(bool newTab);
    void openRow(int row, bool newTab);
    void forgetCurrentRow();
    void restoreShownText();
    void hidePopup();
    bool completionShown() const;

    TAddressBox *m_box;
    Hooks m_hooks;
    void followWindow();

    QPointer<SuggestionPopup> m_popup;
    QPointer<QWidget> m_window; // the box's window, whose moves the list follows
    QTimer *m_refresh;
    QTimer *m_patience;
    QString m_heldFor; // the text the list last waited for
    bool m_preparing = false; // the list's preparation is under way or done
    bool m_editing = false;
    QString m_shownText;     // what the box showed before the user began typing
    QString m_typed;         // the text as the user last typed it
    QString m_previousTyped; // the typed text before that edit
    struct Completion
    {
        QString text;
        QString url;
    } m_completion;
};
