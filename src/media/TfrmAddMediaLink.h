#pragma once

#include "dialogs/TAddListEntryForm.h"

class GradientPanel;

// "Add Media Link": one link, typed or pasted, for the end of the media list.
class TfrmAddMediaLink : public TAddListEntryForm
{
    Q_OBJECT
public:
    explicit TfrmAddMediaLink(QWidget *parent = nullptr);
    ~TfrmAddMediaLink() override;

    GradientPanel *pnlBackground = nullptr;
    QLineEdit *edtURL = nullptr;

protected:
    void deliverEntry(const QString &link) override;
};

extern TfrmAddMediaLink *frmAddMediaLink;
