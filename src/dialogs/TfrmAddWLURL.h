#pragma once

#include "dialogs/TAddListEntryForm.h"

// One new entry for the whitelist of the ad-block settings window.
class TfrmAddWLURL : public TAddListEntryForm
{
    Q_OBJECT
public:
    explicit TfrmAddWLURL(QWidget *parent = nullptr);
    ~TfrmAddWLURL() override;

    QLineEdit *edtWLURL = nullptr;

protected:
    TBlockListBox *targetList() const override;
};

extern TfrmAddWLURL *frmAddWLURL;
