#pragma once

#include "settings/SettingsRecord.h"

#include <QDialog>
#include <functional>
#include <memory>

class ClearingEngine;
class GradientButton;
class GradientPanel;
class QCheckBox;

// "Clear Selected Browser Data": seven kinds of browsing data to tick. The
// ticks are the main window's flags; leaving by either button stores them.
class TfrmDeleteBrowserHistory : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDeleteBrowserHistory(QWidget *parent = nullptr);
    ~TfrmDeleteBrowserHistory() override;

    GradientPanel *CyPanel1 = nullptr;
    QCheckBox *chkBrowsingHistory = nullptr;
    QCheckBox *chkDownloadHistory = nullptr;
    QCheckBox *chkCookiesSiteData = nullptr;
    QCheckBox *chkCachedImages = nullptr;
    QCheckBox *chkPasswords = nullptr;
    QCheckBox *chkAutofillData = nullptr;
    QCheckBox *chkSiteSettings = nullptr;
    GradientButton *btnClearData = nullptr;
    GradientButton *btnClose = nullptr;

    // The engine the clearing talks to; tests put their own. By default the
    // engine of the tab active in the main window.
    std::function<std::unique_ptr<ClearingEngine>()> makeEngine;

    void setCheckboxes();
    void saveDeleteHistory();
    void clearSelectedHistory();
    DeleteHistoryChoices ticks() const;

    void btnClearDataClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

extern TfrmDeleteBrowserHistory *frmDeleteBrowserHistory;
