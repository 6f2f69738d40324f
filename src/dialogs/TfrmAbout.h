#pragma once

#include <QDialog>
#include <functional>

class GradientButton;
class GradientPanel;
class QLabel;
class QNetworkAccessManager;

// "About Tarvolo Browser": the maker, the engine's version, links to the
// maker's site and donation page, and the two update checks. Every button
// closes the window once its action is done.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    GradientPanel *CyPanel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    GradientButton *btnUpdates = nullptr;
    GradientButton *btnWebview2Update = nullptr;
    GradientButton *btnClose = nullptr;

    void checkForNewVersion();
    void btnUpdatesClick();
    void btnWebview2UpdateClick();
    void Label5Click();
    void Label7Click();

    int transferTimeoutMs = 30000;
    // Runs "apt-cache policy" for the engine's package with the event loop
    // running; tests answer instead.
    std::function<QString()> readEnginePackagePolicy;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void openInNewTab(const QString &address);
    QString readPolicyShowingProgress();
    QNetworkAccessManager *m_http = nullptr;
};

extern TfrmAbout *frmAbout;

// Shows the about window modally, making it on first use.
void showAboutWindow();
