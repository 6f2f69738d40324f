#include "frame/FindBar.h"

#include "frame/FindBarRules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton *barButton(const char *name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FindBar::FindBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    setAutoFillBackground(true);
    setFixedHeight(32);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);

    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Find in page"));
    edtFind->setClearButtonEnabled(true);
    edtFind->setFixedWidth(260);
    edtFind->installEventFilter(this);
    btnFindPrevious = barButton("btnFindPrevious", QStringLiteral("previous"),
                                QStringLiteral("Previous match (Shift+Enter, Shift+F3)"), this);
    btnFindNext = barButton("btnFindNext", QStringLiteral("next"),
                            QStringLiteral("Next match (Enter, F3)"), this);
    lblMatches = new QLabel(this);
    lblMatches->setObjectName(QStringLiteral("lblMatches"));
    lblMatches->setMinimumWidth(90);
    btnMatchCase = barButton("btnMatchCase", QStringLiteral("Aa"), QStringLiteral("Match case"), this);
    btnMatchCase->setCheckable(true);
    btnFindClose = barButton("btnFindClose", QStringLiteral("\u2715"),
                             QStringLiteral("Close (Escape)"), this);

    row->addWidget(edtFind);
    row->addWidget(btnFindPrevious);
    row->addWidget(btnFindNext);
    row->addWidget(lblMatches);
    row->addWidget(btnMatchCase);
    row->addStretch(1);
    row->addWidget(btnFindClose);

    connect(edtFind, &QLineEdit::textChanged, this, [this] {
        if (edtFind->text().isEmpty())
            lblMatches->clear();
        Q_EMIT searchChanged();
    });
    connect(btnMatchCase, &QToolButton::toggled, this, &FindBar::searchChanged);
    connect(btnFindPrevious, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(true); });
    connect(btnFindNext, &QToolButton::clicked, this, [this] { Q_EMIT stepRequested(false); });
    connect(btnFindClose, &QToolButton::clicked, this, &FindBar::closeRequested);
    setDark(false);
}

QString FindBar::text() const
{
    return edtFind->text();
}

bool FindBar::caseSensitive() const
{
    return btnMatchCase->isChecked();
}

void FindBar::open()
{
    show();
    edtFind->setFocus(Qt::ShortcutFocusReason);
    edtFind->selectAll();
}

void FindBar::showResult(int activeMatch, int numberOfMatches)
{
    lblMatches->setText(FindBarRules::matchCountText(text(), activeMatch, numberOfMatches));
}

void FindBar::setDark(bool dark)
{
    const QColor back = dark ? QColor(0, 0, 0) : QColor(0xEE, 0xEE, 0xEE);
    const QColor fore = dark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0);
    const QColor field = dark ? QColor(0x40, 0x40, 0x40) : QColor(0xFF, 0xFF, 0xFF);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::Button, back);
    pal.setColor(QPalette::ButtonText, fore);
    pal.setColor(QPalette::Base, field);
    pal.setColor(QPalette::Text, fore);
    pal.setColor(QPalette::PlaceholderText, dark ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setProperty("dark", dark);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edtFind || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
        edtFind->selectAll();
        return true;
    }
    switch (FindBarRules::findKeyFor(key->key(), key->modifiers())) {
    case FindBarRules::FindKey::Next: Q_EMIT stepRequested(false); return true;
    case FindBarRules::FindKey::Previous: Q_EMIT stepRequested(true); return true;
    case FindBarRules::FindKey::Close: Q_EMIT closeRequested(); return true;
    case FindBarRules::FindKey::None: break;
    }
    return QFrame::eventFilter(watched, event);
}
