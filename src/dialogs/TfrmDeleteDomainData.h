#pragma once

#include <QDialog>
#include <functional>

class GradientButton;
class GradientPanel;
class QGroupBox;
class QLineEdit;
class TWVBrowser;

// "Delete Data for Domain": clears every kind of stored data of the one
// origin typed into the box, on the profile of the tab active in the main
// window. The box keeps its text from one showing to the next.
class TfrmDeleteDomainData : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDeleteDomainData(QWidget *parent = nullptr);
    ~TfrmDeleteDomainData() override;

    GradientPanel *CyPanel1 = nullptr;
    QGroupBox *grpDomain = nullptr;
    QLineEdit *edtDomain = nullptr;
    GradientButton *btnClear = nullptr;
    GradientButton *btnDelete = nullptr;
    GradientButton *btnPaste = nullptr;
    GradientButton *btnClose = nullptr;

    void FormShow();
    void btnClearClick();
    void btnPasteClick();
    void btnDeleteClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TfrmDeleteDomainData *frmDeleteDomainData;

// The end of one origin's clearing: success is told, a failure is not.
void originDataClearCompleted(bool ok);
