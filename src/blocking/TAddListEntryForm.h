#pragma once

#include <QDialog>

class GradientButton;
class GradientPanel;
class QGroupBox;
class QLineEdit;
class TBlockListBox;

// The small window that takes one new entry for a list of the ad-block
// settings window. The entry goes into that window's list box, not into the
// main window's list: the settings window copies it back when the input
// window has closed.
class TAddListEntryForm : public QDialog
{
    Q_OBJECT
public:
    GradientPanel *CyPanel1 = nullptr;
    QGroupBox *grpURL = nullptr;
    GradientButton *btnAdd = nullptr;
    GradientButton *btnPaste = nullptr;
    GradientButton *btnClose = nullptr;

    void FormShow();
    void btnAddClick();
    void btnPasteClick();
    void btnCloseClick();

protected:
    TAddListEntryForm(const QString &caption, const QString &frameCaption, int width,
                      bool stayOnTop, QWidget *parent);

    // The list box the entry goes into; nullptr while there is no settings window.
    virtual TBlockListBox *targetList() const = 0;
    QLineEdit *entryEdit() const { return m_edit; }

    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
};
