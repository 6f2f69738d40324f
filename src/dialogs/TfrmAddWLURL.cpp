/*
 * Sets up the whitelist add window: TAddListEntryForm supplies the form, given its titles, width
 * 584 and the false flag, and targetList points it at the settings window's lstWLURLs, or null
 * without that window.
 */
#include "dialogs/TfrmAddWLURL.h"

#include "dialogs/TfrmAdBlocker.h"

#include <QLineEdit>

TfrmAddWLURL *frmAddWLURL = nullptr;

TfrmAddWLURL::TfrmAddWLURL(QWidget *parent)
    : TAddListEntryForm(QStringLiteral("Add URL To Whitelist"), QStringLiteral("URL To Whitelist"),
                        584, false, parent)
{
    setObjectName(QStringLiteral("frmAddWLURL"));
    edtWLURL = entryEdit();
    edtWLURL->setObjectName(QStringLiteral("edtWLURL"));
}

TfrmAddWLURL::~TfrmAddWLURL()
{
    if (frmAddWLURL == this)
        frmAddWLURL = nullptr;
}

TBlockListBox *TfrmAddWLURL::targetList() const
{
    return frmAdBlocker ? frmAdBlocker->lstWLURLs : nullptr;
}
