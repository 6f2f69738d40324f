/*
 * A dialog over a FilterLists object, held through a QPointer so that it may be destroyed first.
 * It shows one row per subscription in the record. Every edit copies the record, changes the copy
 * and hands it back through setRecord; after a successful store the rows are rebuilt and the
 * status says compiling. The object's loaded signal later refreshes the rows and the compiled
 * summary. Only one download runs at a time, held in m_reply, and isDownloading() disables every
 * action while it lasts. finishDownload checks the size, the HTTP status and the content, writes
 * the file, then stores the record. Each download ends with downloadEnded, carrying an empty
 * string on success or the failure message through fail.
 */
#include "dialogs/TfrmFilterLists.h"

#include "blocking/FilterLists.h"
#include "blocking/FilterSubscriptions.h"
#include "blocking/filterlists/FilterEngine.h"
#include "dialogs/AdBlockWindowParts.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "look/OwnerDrawRows.h"
#include "platform/AtomicFile.h"
#include "platform/Prompt.h"
#include "platform/WaitedHttpGet.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QShowEvent>

using namespace AdBlockWindowParts;

namespace {

// Built from the title, or the file when there is no title, then the on/off state, then either the
// packaged note or the last update time. An enabled packaged list titled "Ads" reads "Ads  ·  on
// ·  from the system". Packaged lists never show an update time.
QString rowText(const FilterSubscription &s)
{
    QString text = s.title.isEmpty() ? s.file : s.title;
    text += s.enabled ? QStringLiteral("  ·  on") : QStringLiteral("  ·  off");
    if (s.isPackaged())
        text += QStringLiteral("  ·  from the system");
    else if (s.updated.isValid())
        text += QStringLiteral("  ·  updated ") + s.updated.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return text;
}

} // namespace

// `lists` may be null; the dialog then shows no rows, and every action returns at once.
TfrmFilterLists::TfrmFilterLists(FilterLists *lists, QWidget *parent)
    : QDialog(parent)
    , m_lists(lists)
{
    setObjectName(QStringLiteral("frmFilterLists"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Filter Lists"));
    setFixedSize(575, 440);
    buildControls();
    // One client, owned by the dialog, serves every download.
    m_http = newCookielessHttpClient(this);
    if (m_lists)
        connect(m_lists, &FilterLists::loaded, this, [this] {
            showLists();
            showCompiled();
        });
    showLists();
}

TfrmFilterLists::~TfrmFilterLists()
{
    // m_reply is a QPointer, so it is null once the reply has been deleted; only a download still
    // running is aborted.
    if (m_reply)
        m_reply->abort();
}

void TfrmFilterLists::buildControls()
{
    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(QGuiApplication::palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    CyPanel1->setGeometry(rect());

    grpLists = frame(CyPanel1, "grpLists", QStringLiteral("Filter List Subscriptions"), QRect(16, 19, 545, 222));
    lstLists = new QListWidget(CyPanel1);
    lstLists->setObjectName(QStringLiteral("lstLists"));
    lstLists->setFont(makeFont(QStringLiteral("Calibri"), 16));
    // Single selection, so selectedIndex can map the current row straight to a subscription.
    lstLists->setSelectionMode(QAbstractItemView::SingleSelection);
    installOwnerDrawRows(lstLists, TOwnerDrawRowDelegate::Kind::Entries, 24);
    lstLists->setGeometry(24, 43, 529, 130);
    btnUpdate = button(CyPanel1, "btnUpdate", QStringLiteral("Update"), QRect(24, 189, 107, 34));
    btnSwitch = button(CyPanel1, "btnSwitch", QStringLiteral("Switch Off"), QRect(150, 189, 129, 34));
    btnRemove = button(CyPanel1, "btnRemove", QStringLiteral("Remove"), QRect(298, 189, 107, 34));

    grpAdd = frame(CyPanel1, "grpAdd", QStringLiteral("Add a Filter List by Address"), QRect(16, 251, 545, 82));
    edtAddress = new QLineEdit(CyPanel1);
    edtAddress->setObjectName(QStringLiteral("edtAddress"));
    edtAddress->setFont(buttonFont());
    edtAddress->setPlaceholderText(QStringLiteral("https://example.org/filters.txt"));
    edtAddress->setGeometry(24, 282, 421, 30);
    btnAdd = button(CyPanel1, "btnAdd", QStringLiteral("Add"), QRect(462, 280, 91, 34));

    prgDownload = new QProgressBar(CyPanel1);
    prgDownload->setObjectName(QStringLiteral("prgDownload"));
    prgDownload->setGeometry(16, 345, 545, 14);
    prgDownload->setTextVisible(false);
    prgDownload->setRange(0, 100);
    prgDownload->hide();
    lblStatus = new QLabel(CyPanel1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFont(makeFont(QStringLiteral("Calibri Light"), 13, false, true));
    lblStatus->setWordWrap(true);
    lblStatus->setGeometry(16, 362, 545, 30);
    btnClose = button(CyPanel1, "btnClose", QStringLiteral("Close"), QRect(486, 396, 75, 34));

    connect(btnAdd, &QToolButton::clicked, this, &TfrmFilterLists::btnAddClick);
    // Return in the address box acts as Add.
    connect(edtAddress, &QLineEdit::returnPressed, this, &TfrmFilterLists::btnAddClick);
    connect(btnUpdate, &QToolButton::clicked, this, &TfrmFilterLists::btnUpdateClick);
    connect(btnSwitch, &QToolButton::clicked, this, &TfrmFilterLists::btnSwitchClick);
    connect(btnRemove, &QToolButton::clicked, this, &TfrmFilterLists::btnRemoveClick);
    // Close only hides the dialog, so it can be shown again, and a running download goes on.
    connect(btnClose, &QToolButton::clicked, this, &QDialog::hide);
    // A change of row re-enables the buttons and re-labels the switch.
    connect(lstLists, &QListWidget::currentRowChanged, this, &TfrmFilterLists::showSelection);
}

void TfrmFilterLists::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a programmatic show re-centres the dialog and refreshes it; window-system shows such as
    // a restore do not.
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    showLists();
    // While a download runs, its "Downloading" text is left in place rather than replaced by the
    // summary.
    if (m_lists && m_lists->isLoading())
        lblStatus->setText(QStringLiteral("Compiling the filter lists…"));
    else if (!isDownloading())
        showCompiled();
}

void TfrmFilterLists::showLists()
{
    // The row is remembered before clearing and restored clamped to the new count. Row 4 with 3
    // lists left becomes row 2, and no row (-1) becomes row 0.
    const int row = lstLists->currentRow();
    lstLists->clear();
    if (!m_lists)
        return;
    for (const FilterSubscription &s : m_lists->record().subscriptions) {
        auto *item = new QListWidgetItem(rowText(s), lstLists);
        // The tooltip shows the file path, with native separators, for a packaged list and the web
        // address for any other.
        item->setToolTip(s.isPackaged() ? QDir::toNativeSeparators(s.file) : s.address);
    }
    if (lstLists->count() > 0)
        lstLists->setCurrentRow(qBound(0, row, lstLists->count() - 1));
    showSelection();
}

void TfrmFilterLists::showSelection()
{
    // Every action but Add needs a row. All of them are disabled while a download runs, since only
    // one reply is kept.
    const int index = selectedIndex();
    const bool any = index >= 0;
    btnSwitch->setEnabled(any && !isDownloading());
    btnUpdate->setEnabled(any && !isDownloading());
    btnRemove->setEnabled(any && !isDownloading());
    btnAdd->setEnabled(!isDownloading());
    // The caption names what a click would do: an enabled list offers "Switch Off".
    if (any)
        btnSwitch->setText(m_lists->record().subscriptions[std::size_t(index)].enabled ? QStringLiteral("Switch Off")
                                                                                      : QStringLiteral("Switch On"));
}

namespace {

// Rules a list holds beyond what keeps every page fast are left out; the
// user is told how many.
QString boundedRulesText(std::size_t count)
{
    // Zero gives an empty text, so no extra sentence is added. A count of 1234 is grouped in the
    // user's locale, e.g. "1,234 rules were left out" in English.
    if (count == 0)
        return {};
    return QStringLiteral(" %1 %2 left out: they would have slowed every page down.")
        .arg(QLocale().toString(qulonglong(count)),
             count == 1 ? QStringLiteral("rule was") : QStringLiteral("rules were"));
}

} // namespace

void TfrmFilterLists::showCompiled()
{
    if (!m_lists)
        return;
    QString text;
    // Load errors win over the summary, and a null current() means nothing is compiled. With 120
    // ms, a cache hit and no rules left out, this reads "The lists that are on were compiled in
    // 120 ms from the cache."
    if (!m_lists->loadErrors().isEmpty())
        text = m_lists->loadErrors().join(QLatin1Char(' '));
    else if (m_lists->current())
        text = QStringLiteral("The lists that are on were compiled in %1 ms%2.%3")
                   .arg(m_lists->loadMilliseconds())
                   .arg(m_lists->loadedFromCache() ? QStringLiteral(" from the cache") : QString(),
                        boundedRulesText(m_lists->current()->boundedTotal()));
    else
        text = QStringLiteral("No filter list is on: only your own block list is used.");
    lblStatus->setText(text);
}

int TfrmFilterLists::selectedIndex() const
{
    const int row = lstLists->currentRow();
    // The row is checked against the record itself, because the rows and the record can disagree
    // until showLists runs again.
    if (!m_lists || row < 0 || row >= int(m_lists->record().subscriptions.size()))
        return -1;
    return row;
}

void TfrmFilterLists::setBusy(bool busy)
{
    // showSelection reads isDownloading(), so callers set or clear m_reply before calling this.
    prgDownload->setVisible(busy);
    prgDownload->setValue(0);
    edtAddress->setEnabled(!busy);
    showSelection();
}

void TfrmFilterLists::fail(const QString &message)
{
    lblStatus->setText(message);
    showMessage(message, MessageKind::Error, this);
    Q_EMIT downloadEnded(message);
}

void TfrmFilterLists::btnAddClick()
{
    // Ignored while another download runs or when there are no lists.
    if (isDownloading() || !m_lists)
        return;
    const QString text = edtAddress->text().trimmed();
    if (text.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(text);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        fail(QStringLiteral("\"%1\" is not the address of a filter list on the web (http or https).").arg(text));
        return;
    }
    // A duplicate is found by exact string match between the normalized address and each stored
    // address.
    for (const FilterSubscription &s : m_lists->record().subscriptions) {
        if (s.address == url.toString()) {
            fail(QStringLiteral("The filter list at %1 is already subscribed.").arg(s.address));
            return;
        }
    }
    // -1 asks download for a new subscription.
    download(url.toString(), -1);
}

void TfrmFilterLists::btnUpdateClick()
{
    const int index = selectedIndex();
    if (index < 0 || isDownloading())
        return;
    const FilterSubscription &s = m_lists->record().subscriptions[std::size_t(index)];
    if (s.isPackaged()) {
        // Debian keeps it current, and the compiled cache follows the file.
        lblStatus->setText(QStringLiteral("%1 comes with the system's package webext-ublock-origin-chromium "
                                          "and is updated with it.")
                               .arg(s.title));
        return;
    }
    // The stored address is downloaded again into the same subscription.
    download(s.address, index);
}

void TfrmFilterLists::btnSwitchClick()
{
    const int index = selectedIndex();
    if (index < 0 || isDownloading())
        return;
    // The toggle is made on a copy; if storing fails, the shown rows are left as they were.
    SubscriptionRecord record = m_lists->record();
    FilterSubscription &s = record.subscriptions[std::size_t(index)];
    s.enabled = !s.enabled;
    QString error;
    if (!m_lists->setRecord(record, &error)) {
        fail(error);
        return;
    }
    showLists();
    // Replaced by the summary once the loaded signal fires.
    lblStatus->setText(QStringLiteral("Compiling the filter lists…"));
}

void TfrmFilterLists::btnRemoveClick()
{
    const int index = selectedIndex();
    if (index < 0 || isDownloading())
        return;
    SubscriptionRecord record = m_lists->record();
    // Copied by value, because the erase below would leave a reference into the record dangling.
    const FilterSubscription s = record.subscriptions[std::size_t(index)];
    if (s.isPackaged()) {
        showMessage(QStringLiteral("%1 comes with the system and cannot be removed; switch it off instead.").arg(s.title),
                    MessageKind::Information, this);
        return;
    }
    if (!confirm(QStringLiteral("Remove the filter list \"%1\"?").arg(s.title), this))
        return;
    record.subscriptions.erase(record.subscriptions.begin() + index);
    QString error;
    if (!m_lists->setRecord(record, &error)) {
        fail(error);
        return;
    }
    // The file is deleted only after the shortened record is stored; the result of the deletion is
    // not checked.
    QFile::remove(FilterSubscriptions::listPath(s));
    showLists();
}

void TfrmFilterLists::download(const QString &address, int index)
{
    QNetworkRequest request{QUrl(address)};
    // By default the download gives up after 30000 ms without receiving data.
    request.setTransferTimeout(transferTimeoutMs);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_http->get(request);
    lblStatus->setText(QStringLiteral("Downloading %1…").arg(address));
    setBusy(true);
    // Each lambda captures its own reply, because m_reply is reset when the download finishes.
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // Past the limit, the reply is marked and aborted; the abort still leads to finished,
        // where the mark turns into a size message.
        if (received > FilterSubscriptions::kMaxListDownloadBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
            return;
        }
        if (total > 0) {
            prgDownload->setRange(0, 100);
            // For example, 512 KB received of 2048 KB gives 25; received * 100 is computed in
            // qint64.
            prgDownload->setValue(int(received * 100 / total));
        } else {
            prgDownload->setRange(0, 0); // size unknown: a busy bar
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, index] { finishDownload(reply, index); });
}

void TfrmFilterLists::finishDownload(QNetworkReply *reply, int index)
{
    // deleteLater keeps the reply readable until this function returns.
    reply->deleteLater();
    // Cleared before setBusy so that showSelection re-enables the buttons.
    m_reply = nullptr;
    setBusy(false);
    // If the lists object is gone, nothing is saved and downloadEnded is not emitted.
    if (!m_lists)
        return;
    const QString address = reply->request().url().toString();
    if (reply->property("tooLarge").toBool()) {
        fail(QStringLiteral("The file at %1 is larger than %2 MB, more than a filter list may have.")
                 .arg(address)
                 .arg(FilterSubscriptions::kMaxListDownloadBytes >> 20));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status of 0 with an error means no HTTP answer came at all, as with a timeout or a network
    // failure.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        fail(QStringLiteral("The filter list could not be downloaded from %1: %2").arg(address, reply->errorString()));
        return;
    }
    // Any status other than 200 is refused, including 204 and a redirect that was not followed.
    if (status != 200) {
        fail(QStringLiteral("The filter list could not be downloaded from %1: the server answered %2 %3.")
                 .arg(address)
                 .arg(status)
                 .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    const QByteArray bytes = reply->readAll();
    QString reason;
    if (!FilterSubscriptions::looksLikeFilterList(bytes, &reason)) {
        fail(QStringLiteral("%1 is not a filter list. %2").arg(address, reason));
        return;
    }
    SubscriptionRecord record = m_lists->record();
    // The target row lies past the end of the current record.
    if (index >= int(record.subscriptions.size())) {
        fail(QStringLiteral("The filter list was removed while it was downloaded."));
        return;
    }
    FilterSubscription fresh;
    if (index < 0) {
        fresh.address = address;
        fresh.file = FilterSubscriptions::freshListFileName(record);
        fresh.title = FilterSubscriptions::titleOfList(bytes);
        if (fresh.title.isEmpty())
            fresh.title = QUrl(address).fileName().isEmpty() ? QUrl(address).host() : QUrl(address).fileName();
    } else {
        // An update keeps the file, title and on/off state; only the content and the time change.
        fresh = record.subscriptions[std::size_t(index)];
    }
    fresh.updated = QDateTime::currentDateTimeUtc();
    QString error;
    // The folder's creation is not checked; a failure shows up in the write that follows.
    QDir().mkpath(FilterSubscriptions::folder());
    // The file is written before the record is stored, so a stored record is not left naming a
    // list that was never saved.
    if (!writeFileAtomically(FilterSubscriptions::listPath(fresh), bytes, &error)) {
        fail(QStringLiteral("The filter list could not be saved: %1").arg(error));
        return;
    }
    if (index < 0)
        record.subscriptions.push_back(fresh);
    else
        record.subscriptions[std::size_t(index)] = fresh;
    if (!m_lists->setRecord(record, &error)) {
        fail(error);
        return;
    }
    // Only a newly added list empties the address box.
    if (index < 0)
        edtAddress->clear();
    showLists();
    lblStatus->setText(QStringLiteral("\"%1\" was downloaded (%2 KB). Compiling the filter lists…")
                           .arg(fresh.title)
                           .arg((bytes.size() + 1023) / 1024));
    Q_EMIT downloadEnded(QString());
}
