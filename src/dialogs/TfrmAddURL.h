#pragma once

#include "dialogs/TAddListEntryForm.h"

// "Add URL To Block": one new entry for the block list of the ad-block
// settings window.
class TfrmAddURL : public TAddListEntryForm
{
    Q_OBJECT
public:
    explicit TfrmAddURL(QWidget *parent = nullptr);
    ~TfrmAddURL() override;

    QLineEdit *edtURL = nullptr;

protected:
    TBlockListBox *targetList() const override;
};

extern TfrmAddURL *frmAddURL;
