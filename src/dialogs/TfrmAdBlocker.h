#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class GradientButton;
class GradientPanel;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QNetworkAccessManager;
class TBlockListBox;
class TfrmFilterLists;

// "AdBlocker Settings": switches the ad-blocker on and off and edits copies
// of the main window's block list and whitelist. The copies go back into the
// main window and its list files after each Add and at Close, and only while
// the ad-blocker is on; everything else stays in the list boxes until then.
class TfrmAdBlocker : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAdBlocker(QWidget *parent = nullptr);
    ~TfrmAdBlocker() override;

    GradientPanel *CyPanel1 = nullptr;
    QGroupBox *grpEnableAdBlocker = nullptr;
    QCheckBox *chkEnableAdBlocker = nullptr;
    QGroupBox *grpURLs = nullptr;
    GradientButton *btnAdd = nullptr;
    GradientButton *btnRemove = nullptr;
    QLineEdit *edtFind = nullptr;
    GradientButton *btnFind = nullptr;
    GradientButton *btnUpdate = nullptr;
    TBlockListBox *lstURLs = nullptr;
    GradientButton *btnSave = nullptr;
    GradientButton *btnShowAdList = nullptr;
    GradientButton *btnUpdateWithFile = nullptr;
    QGroupBox *grpWLURLs = nullptr;
    TBlockListBox *lstWLURLs = nullptr;
    GradientButton *btnAddWL = nullptr;
    GradientButton *btnRemoveWL = nullptr;
    GradientButton *btnClose = nullptr;
    // Opens the window of the subscribed filter lists.
    GradientButton *btnFilterLists = nullptr;

    // The controls that follow the ad-blocker switch.
    QList<QWidget *> adBlockControls() const;

    // How long the online update may go without receiving anything.
    int updateTransferTimeoutMs = 30000;

    void resetAdBlockList();
    void resetAdBlockWhitelist();
    void updateUrlList();

    void FormShow();
    void chkEnableAdBlockerClick();
    void btnAddClick();
    void btnAddWLClick();
    void btnRemoveClick();
    void btnRemoveWLClick();
    void btnFindClick();
    void btnUpdateClick();
    void btnUpdateWithFileClick();
    void btnSaveClick();
    void btnShowAdListClick();
    void btnCloseClick();
    void btnFilterListsClick();
    TfrmFilterLists *filterListsWindow() const { return m_filterLists; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void enableAdBlockControls(bool enabled);
    void removeSelected(TBlockListBox *list, const QString &question);
    // Copies a list box into the main window and its file; false after
    // telling the user why the file could not be written.
    bool copyBack(TBlockListBox *list, bool blockList);
    QString downloadFolder() const;

    QNetworkAccessManager *m_http = nullptr;
    TfrmFilterLists *m_filterLists = nullptr;
};

extern TfrmAdBlocker *frmAdBlocker;

// The ad-block settings window and its two input windows are made once,
// after the main window, and live until the process ends.
void createAdBlockWindows();
void destroyAdBlockWindows();
