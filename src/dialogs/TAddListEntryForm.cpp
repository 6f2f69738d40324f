#include "dialogs/TAddListEntryForm.h"

#include "dialogs/AdBlockWindowParts.h"
#include "dialogs/BlockListBox.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QShowEvent>

using namespace AdBlockWindowParts;

TAddListEntryForm::TAddListEntryForm(const QString &caption, const QString &frameCaption,
                                     int width, bool stayOnTop, QWidget *parent)
    : QDialog(parent)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    setFixedSize(width, 150);

    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(Qt::white, QGuiApplication::palette().color(QPalette::Button));
    CyPanel1->setGeometry(rect());

    grpURL = frame(CyPanel1, "grpURL", frameCaption, QRect(16, 19, 545, 73));
    m_edit = new QLineEdit(CyPanel1);
    m_edit->setFont(buttonFont());
    m_edit->setGeometry(32, 48, 513, 27);

    btnAdd = button(CyPanel1, "btnAdd", QStringLiteral("Add"), QRect(16, 104, 89, 34));
    btnPaste = button(CyPanel1, "btnPaste", QStringLiteral("Paste"), QRect(248, 104, 89, 34));
    btnClose = button(CyPanel1, "btnClose", QStringLiteral("Close"), QRect(486, 104, 75, 34));

    connect(btnAdd, &QToolButton::clicked, this, &TAddListEntryForm::btnAddClick);
    connect(btnPaste, &QToolButton::clicked, this, &TAddListEntryForm::btnPasteClick);
    connect(btnClose, &QToolButton::clicked, this, &TAddListEntryForm::btnCloseClick);
    // Enter on key down, as the edit box sees it.
    connect(m_edit, &QLineEdit::returnPressed, this, &TAddListEntryForm::btnAddClick);
}

void TAddListEntryForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    FormShow();
}

void TAddListEntryForm::FormShow()
{
    m_edit->clear();
    if (m_edit->isEnabled() && m_edit->isVisible())
        m_edit->setFocus();
}

void TAddListEntryForm::btnAddClick()
{
    const QString entry = m_edit->text();
    if (entry.isEmpty())
        return;
    deliverEntry(entry);
    accept();
}

void TAddListEntryForm::deliverEntry(const QString &entry)
{
    if (TBlockListBox *list = targetList())
        list->addEntry(entry);
}

void TAddListEntryForm::btnPasteClick()
{
    m_edit->paste();
    if (m_edit->isEnabled() && m_edit->isVisible())
        m_edit->setFocus();
}

void TAddListEntryForm::btnCloseClick()
{
    reject();
}
