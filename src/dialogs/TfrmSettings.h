#pragma once

#include <QDialog>
#include <QSpinBox>
#include <functional>

class GradientButton;
class GradientPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
struct SettingsDialogValues;

// The zoom field: takes whatever is typed, and on leaving it turns the text
// into a whole number from 25 to 500 (text that is no number gives 25).
class TZoomSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit TZoomSpinEdit(QWidget *parent = nullptr);
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

// "Settings": the general, security and new-tab preferences. Its controls
// are filled from the main window's settings record every time it becomes
// active; Save copies them back, writes them and applies the zoom, the
// password saving and the download folder at once.
class TfrmSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget *parent = nullptr);
    ~TfrmSettings() override;

    GradientPanel *CyPanel1 = nullptr;
    QComboBox *cmbHomepage = nullptr;
    QLineEdit *edtDefaultDownloadFolder = nullptr;
    GradientButton *btnDefaultDownloadFolder = nullptr;
    TZoomSpinEdit *sedZoom = nullptr;
    GradientButton *btnResetZoom = nullptr;
    QLineEdit *edtRouterIPAddress = nullptr;
    QLineEdit *edtNASIPAddress = nullptr;
    QCheckBox *chkAutoPlay = nullptr;
    QCheckBox *chkDisableWebSecurity = nullptr;
    QCheckBox *chkAutoSavePasswords = nullptr;
    QCheckBox *chkAskForDownloads = nullptr;
    QCheckBox *chkDeleteHistoryOnClose = nullptr;
    QCheckBox *chkMuteAudio = nullptr;
    QCheckBox *chkEnableGPU = nullptr;
    QCheckBox *chkAllowInsecureLocalhost = nullptr;
    QCheckBox *chkTracking = nullptr;
    QCheckBox *chkDisableBackgroundNetworking = nullptr;
    QCheckBox *chkSmartScreen = nullptr;
    QCheckBox *chkNewTabPage = nullptr;
    // The spelling language; shown only where more than one dictionary is installed.
    QComboBox *cmbSpellLanguage = nullptr;
    QLineEdit *edtSearchKeywords = nullptr;
    QCheckBox *chkRememberPageText = nullptr;
    QLineEdit *edtPageTextExcludedSites = nullptr;
    QLabel *lblNextStart = nullptr;
    GradientButton *btnSave = nullptr;
    GradientButton *btnAdBlocker = nullptr;
    GradientButton *btnCancel = nullptr;

    // The ad-block window the "Ad-Blocker Settings" button shows; tests put their own.
    std::function<void()> showAdBlockerModally;

    void setSettings();
    void saveIniFile();
    SettingsDialogValues controlValues();

    void btnSaveClick();
    void btnCancelClick();
    void btnAdBlockerClick();
    void btnDefaultDownloadFolderClick();
    void btnResetZoomClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    QCheckBox *checkBox(const char *name, const QString &caption, int x, int y);
};

extern TfrmSettings *frmSettings;
