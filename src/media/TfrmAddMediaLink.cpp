#include "media/TfrmAddMediaLink.h"

#include "look/GradientPanel.h"
#include "media/MediaListBox.h"
#include "media/TfrmMediaPlayer.h"

#include <QLineEdit>

TfrmAddMediaLink *frmAddMediaLink = nullptr;

TfrmAddMediaLink::TfrmAddMediaLink(QWidget *parent)
    : TAddListEntryForm(QStringLiteral("Add Media Link"), QStringLiteral("Media Link"), 585, false,
                        parent)
{
    setObjectName(QStringLiteral("frmAddMediaLink"));
    pnlBackground = CyPanel1;
    pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    edtURL = entryEdit();
    edtURL->setObjectName(QStringLiteral("edtURL"));
}

TfrmAddMediaLink::~TfrmAddMediaLink()
{
    if (frmAddMediaLink == this)
        frmAddMediaLink = nullptr;
}

void TfrmAddMediaLink::deliverEntry(const QString &link)
{
    if (frmMediaPlayer)
        frmMediaPlayer->lstMedia->addItem(link);
}
