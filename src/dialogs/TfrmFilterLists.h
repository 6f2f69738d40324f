#pragma once

#include <QDialog>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

class FilterLists;
class GradientButton;
class GradientPanel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QProgressBar;
struct FilterSubscription;

// "Filter Lists": the standard filter lists the browser follows besides the
// user's own block list, in the look of the ad-block window. A list is added
// by its address (downloaded with progress, and refused with a reason when
// the download fails or the file is not a filter list), updated, switched
// off and on, and removed. Every change is stored at once and compiled on a
// thread of its own.
class TfrmFilterLists : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFilterLists(FilterLists *lists, QWidget *parent = nullptr);
    ~TfrmFilterLists() override;

    GradientPanel *CyPanel1 = nullptr;
    QGroupBox *grpLists = nullptr;
    QListWidget *lstLists = nullptr;
    GradientButton *btnUpdate = nullptr;
    GradientButton *btnSwitch = nullptr;
    GradientButton *btnRemove = nullptr;
    QGroupBox *grpAdd = nullptr;
    QLineEdit *edtAddress = nullptr;
    GradientButton *btnAdd = nullptr;
    QProgressBar *prgDownload = nullptr;
    QLabel *lblStatus = nullptr;
    GradientButton *btnClose = nullptr;

    // How long a download may go without receiving anything.
    int transferTimeoutMs = 30000;

    void btnAddClick();
    void btnUpdateClick();
    void btnSwitchClick();
    void btnRemoveClick();

    FilterLists *lists() const { return m_lists; }

    // Whether a download runs.
    bool isDownloading() const { return m_reply != nullptr; }

Q_SIGNALS:
    // A download has ended, well or not; `error` is empty when it went well.
    void downloadEnded(const QString &error);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void showLists();
    void showSelection();
    void showCompiled();
    int selectedIndex() const;
    // Downloads `address` into the subscription at `index`, or into a new
    // one when `index` is -1.
    void download(const QString &address, int index);
    void finishDownload(QNetworkReply *reply, int index);
    void fail(const QString &message);
    void setBusy(bool busy);

    QPointer<FilterLists> m_lists; // the main window's, which may go first
    QNetworkAccessManager *m_http = nullptr;
    QPointer<QNetworkReply> m_reply;
};
