#include "media/TfrmAddMediaLink.h"

#include "blocking/AdBlockWindowParts.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "media/MediaListBox.h"
#include "media/TfrmMediaPlayer.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QShowEvent>

TfrmAddMediaLink *frmAddMediaLink = nullptr;

using namespace AdBlockWindowParts;

TfrmAddMediaLink::TfrmAddMediaLink(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddMediaLink"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Add Media Link"));
    setFixedSize(585, 150);

    pnlBackground = new GradientPanel(this);
    pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground->setGradient(Qt::white, QGuiApplication::palette().color(QPalette::Button));
    pnlBackground->setGeometry(rect());

    grpURL = frame(pnlBackground, "grpURL", QStringLiteral("Media Link"), QRect(16, 19, 545, 73));
    edtURL = new QLineEdit(pnlBackground);
    edtURL->setObjectName(QStringLiteral("edtURL"));
    edtURL->setFont(buttonFont());
    edtURL->setGeometry(32, 48, 513, 27);

    btnAdd = button(pnlBackground, "btnAdd", QStringLiteral("Add"), QRect(16, 104, 89, 34));
    btnPaste = button(pnlBackground, "btnPaste", QStringLiteral("Paste"), QRect(248, 104, 89, 34));
    btnClose = button(pnlBackground, "btnClose", QStringLiteral("Close"), QRect(486, 104, 75, 34));

    connect(edtURL, &QLineEdit::returnPressed, this, &TfrmAddMediaLink::btnAddClick);
    connect(btnAdd, &QToolButton::clicked, this, &TfrmAddMediaLink::btnAddClick);
    connect(btnPaste, &QToolButton::clicked, this, &TfrmAddMediaLink::btnPasteClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmAddMediaLink::btnCloseClick);
}

TfrmAddMediaLink::~TfrmAddMediaLink()
{
    if (frmAddMediaLink == this)
        frmAddMediaLink = nullptr;
}

void TfrmAddMediaLink::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    FormShow();
}

void TfrmAddMediaLink::FormShow()
{
    edtURL->clear();
    if (edtURL->isEnabled() && edtURL->isVisible())
        edtURL->setFocus();
}

void TfrmAddMediaLink::btnPasteClick()
{
    edtURL->paste();
    if (edtURL->isEnabled() && edtURL->isVisible())
        edtURL->setFocus();
}

void TfrmAddMediaLink::btnAddClick()
{
    const QString link = edtURL->text();
    if (link.isEmpty())
        return;
    if (frmMediaPlayer)
        frmMediaPlayer->lstMedia->addItem(link);
    accept();
}

void TfrmAddMediaLink::btnCloseClick()
{
    reject();
}
