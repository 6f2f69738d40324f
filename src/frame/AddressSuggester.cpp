#include "frame/AddressSuggester.h"

#include "frame/SuggestionPopup.h"
#include "look/AddressBox.h"

#include <QKeyEvent>
#include <QTimer>

AddressSuggester::AddressSuggester(TAddressBox *box, Hooks hooks)
    : QObject(box)
    , m_box(box)
    , m_hooks(std::move(hooks))
    , m_popup(new SuggestionPopup(box))
    , m_refresh(new QTimer(this))
    , m_patience(new QTimer(this))
{
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &AddressSuggester::refresh);
    m_patience->setSingleShot(true);
    m_patience->setInterval(PATIENCE_MS);
    connect(m_patience, &QTimer::timeout, this, [this] {
        m_heldFor = m_typed; // waited its time: shown as it is
        refresh();
    });
    connect(box, &QLineEdit::textEdited, this, &AddressSuggester::textEdited);
    connect(m_popup, &SuggestionPopup::rowClicked, this, &AddressSuggester::openRow);
    box->installEventFilter(this);
}

AddressSuggester::~AddressSuggester()
{
    delete m_popup;
}

SuggestionPopup *AddressSuggester::popup() const
{
    return m_popup;
}

void AddressSuggester::textEdited(const QString &text)
{
    if (!m_editing) {
        m_editing = true;
        m_previousTyped.clear();
        m_typed.clear();
    }
    m_previousTyped = m_typed;
    m_typed = text;
    m_completion = {};
    m_refresh->start();
}

void AddressSuggester::sourcesChanged()
{
    if (m_editing)
        m_refresh->start();
}

bool AddressSuggester::isUpToDate() const
{
    return !m_refresh->isActive() && !m_patience->isActive();
}

void AddressSuggester::refresh()
{
    const bool typedShown = m_box->text() == m_typed || completionShown();
    if (!m_editing || !m_box->hasFocus() || !typedShown || !m_hooks.suggestions) {
        hidePopup();
        Q_EMIT suggestionsUpdated();
        return;
    }
    // A completion shown before is made again from the new rows.
    if (completionShown())
        m_box->setText(m_typed);
    const Suggestions suggestions = m_hooks.suggestions().suggest(m_typed, m_previousTyped);
    if (holdsForAnswer()) {
        Q_EMIT suggestionsUpdated();
        return;
    }
    if (suggestions.rows.isEmpty())
        hidePopup();
    else
        m_popup->showRows(suggestions.rows, m_box);
    followWindow();
    showCompletion(suggestions);
    Q_EMIT suggestionsUpdated();
}

// Waits for a source still looking, from the first key it waited for at
// most PATIENCE_MS (keys typed meanwhile do not put the list off further),
// and once only for a text.
bool AddressSuggester::holdsForAnswer()
{
    if (m_hooks.answering && m_hooks.answering()) {
        if (m_patience->isActive())
            return true;
        if (m_heldFor != m_typed) {
            m_heldFor = m_typed;
            m_patience->start();
            return true;
        }
    }
    m_patience->stop();
    return false;
}

void AddressSuggester::showCompletion(const Suggestions &suggestions)
{
    // Only with the caret at the end of what was typed: completing inside
    // the text would write over what the user is editing.
    if (suggestions.completionText.isEmpty() || m_box->cursorPosition() != m_typed.size()
        || m_box->hasSelectedText())
        return;
    m_completion = {suggestions.completionText, suggestions.completionUrl};
    // Set by program: no textEdited, so the completion is not taken for typing.
    m_box->setText(m_completion.text);
    m_box->setSelection(int(m_typed.size()), int(m_completion.text.size() - m_typed.size()));
}

bool AddressSuggester::completionShown() const
{
    return !m_completion.text.isEmpty() && m_box->text() == m_completion.text;
}

void AddressSuggester::stopEditing()
{
    m_editing = false;
    m_completion = {};
    m_refresh->stop();
    m_patience->stop();
    m_heldFor.clear();
    hidePopup();
}

void AddressSuggester::hidePopup()
{
    if (m_popup && m_popup->isVisible())
        m_popup->hide();
}

// The list is a window of its own: it moves with the browser window only
// when told. The box may have changed windows since the last list.
void AddressSuggester::followWindow()
{
    QWidget *window = m_box->window();
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    window->installEventFilter(this);
}

bool AddressSuggester::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && m_window != m_box) {
        const bool placed = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (placed && m_popup && m_popup->isVisible())
            m_popup->placeUnder(m_box);
        return false;
    }
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::FocusIn && !m_preparing) {
        m_preparing = true;
        QTimer::singleShot(PREPARE_DELAY_MS, m_popup.data(), &SuggestionPopup::prepare);
    }
    switch (event->type()) {
    // Taken before the key or the paste changes it: Escape puts it back.
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        if (!m_editing)
            m_shownText = m_box->text();
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusOut:
        // A click on the list arrives after the box lost the focus only on
        // window systems that give it to the list; the list then handles it.
        if (m_popup && !m_popup->underMouse())
            hidePopup();
        break;
    case QEvent::Hide:
        hidePopup();
        break;
    default:
        break;
    }
    return false;
}

bool AddressSuggester::handleKey(QKeyEvent *key)
{
    const bool listShown = m_popup && m_popup->isVisible();
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!listShown || modifiers != Qt::NoModifier)
            return false;
        m_popup->moveCurrentRow(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const bool newTab = modifiers == Qt::AltModifier || modifiers == Qt::ControlModifier;
        if (!newTab && modifiers != Qt::NoModifier)
            return false;
        if (!newTab && !completionShown() && !(listShown && m_popup->currentRow() >= 0)) {
            // The box's own Enter: the text as an address or a search.
            stopEditing();
            return false;
        }
        openChosen(newTab);
        return true;
    }
    case Qt::Key_Escape:
        if (!m_editing)
            return false;
        restoreShownText();
        return true;
    case Qt::Key_Delete:
        if (modifiers != Qt::ShiftModifier || !listShown || m_popup->currentRow() < 0)
            return false;
        forgetCurrentRow();
        return true;
    default:
        return false;
    }
}

void AddressSuggester::openChosen(bool newTab)
{
    SuggestionRow row;
    if (m_popup && m_popup->isVisible() && m_popup->currentRow() >= 0) {
        row = m_popup->rows().at(m_popup->currentRow());
    } else if (completionShown()) {
        row.kind = SuggestionKind::History;
        row.url = m_completion.url;
    } else {
        const TypedTarget target = m_hooks.suggestions().typedTarget(m_box->text());
        row.kind = target.kind;
        row.url = target.url;
    }
    stopEditing();
    if (m_hooks.open)
        m_hooks.open(row, newTab);
}

void AddressSuggester::openRow(int row, bool newTab)
{
    if (!m_popup || row < 0 || row >= m_popup->rows().size())
        return;
    const SuggestionRow chosen = m_popup->rows().at(row);
    stopEditing();
    if (m_hooks.open)
        m_hooks.open(chosen, newTab);
}

void AddressSuggester::forgetCurrentRow()
{
    const SuggestionRow row = m_popup->rows().at(m_popup->currentRow());
    if (!row.inHistory || !m_hooks.forgetHistory)
        return;
    m_hooks.forgetHistory(row.url);
    // The list is made again without it; the typed text stays.
    m_completion = {};
    m_box->setText(m_typed);
    m_previousTyped = m_typed; // no completion from a removal
    refresh();
}

void AddressSuggester::restoreShownText()
{
    const QString shown = m_shownText;
    stopEditing();
    m_box->setText(shown);
    m_box->selectAll();
}
