/*
 * Sets up the block-list add window: TAddListEntryForm supplies the form, given its titles, width
 * 583 and the true flag, and targetList points it at the settings window's lstURLs, or null
 * without that window.
 */
#include "dialogs/TfrmAddURL.h"

#include "dialogs/TfrmAdBlocker.h"

#include <QLineEdit>

TfrmAddURL *frmAddURL = nullptr;

TfrmAddURL::TfrmAddURL(QWidget *parent)
    : TAddListEntryForm(QStringLiteral("Add URL To Block"), QStringLiteral("URL To Block"), 583,
                        true, parent)
{
    setObjectName(QStringLiteral("frmAddURL"));
    edtURL = entryEdit();
    edtURL->setObjectName(QStringLiteral("edtURL"));
}

TfrmAddURL::~TfrmAddURL()
{
    if (frmAddURL == this)
        frmAddURL = nullptr;
}

TBlockListBox *TfrmAddURL::targetList() const
{
    return frmAdBlocker ? frmAdBlocker->lstURLs : nullptr;
}
