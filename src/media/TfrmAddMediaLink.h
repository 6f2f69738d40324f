#pragma once

#include <QDialog>

class GradientButton;
class GradientPanel;
class QGroupBox;
class QLineEdit;

// "Add Media Link": one link, typed or pasted, for the end of the media list.
class TfrmAddMediaLink : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAddMediaLink(QWidget *parent = nullptr);
    ~TfrmAddMediaLink() override;

    GradientPanel *pnlBackground = nullptr;
    QGroupBox *grpURL = nullptr;
    QLineEdit *edtURL = nullptr;
    GradientButton *btnAdd = nullptr;
    GradientButton *btnPaste = nullptr;
    GradientButton *btnClose = nullptr;

    void FormShow();
    void btnAddClick();
    void btnPasteClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TfrmAddMediaLink *frmAddMediaLink;
