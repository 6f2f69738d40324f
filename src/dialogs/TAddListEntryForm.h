#pragma once

#include <QDialog>

class GradientButton;
class GradientPanel;
class QGroupBox;
class QLineEdit;
class TBlockListBox;

// The small window that takes one new entry, typed or pasted, for a list:
// the block list and the whitelist of the ad-block settings window, and the
// media list. An ad-block entry goes into the settings window's list box,
// not into the main window's list: the settings window copies it back when
// the input window has closed.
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

    // Takes the entry; by default into the list box of targetList().
    virtual void deliverEntry(const QString &entry);
    // The list box the entry goes into; nullptr while there is no settings window.
    virtual TBlockListBox *targetList() const { return nullptr; }
    QLineEdit *entryEdit() const { return m_edit; }

    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
};
