/*
 * Builds and tears down the process's single engine environment. StartWebView2 only queues
 * completeStart on the event loop. completeStart then either records the failure set for testing,
 * or clears what the last run left behind, builds the persistent profile and opens the site
 * answers, history, bookmarks and extensions. It reports through OnEnvironmentCreated and then
 * environmentCreated. configureProfile gives every profile browser pages, spell check,
 * notifications and downloads, bound to the loader's stores through lambdas that look those stores
 * up at call time. The destructor releases pages before their profiles, then removes marked
 * storage and closes the history.
 */
#include "engine/TWVLoader.h"

#include "storage/BookmarkStore.h"
#include "storage/PageTextIndex.h"
#include "engine/BrowserPagesScheme.h"
#include "engine/DevToolsWindow.h"
#include "engine/DownloadFolder.h"
#include "engine/ExtensionStore.h"
#include "engine/TPopupWindow.h"
#include "engine/TWVDownloads.h"
#include "engine/PageNotifications.h"
#include "engine/TWVPage.h"
#include "engine/WalletPage.h"
#include "engine/BrowsingData.h"
#include "engine/MakerSiteScheme.h"
#include "engine/SitePermissionRequests.h"
#include "engine/SiteStorageFolders.h"
#include "engine/SpellCheck.h"
#include "platform/ExecutableDir.h"
#include "platform/KeyringPasswords.h"
#include "platform/PrivateFolder.h"
#include "platform/Prompt.h"
#include "platform/StartupTrace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

TWVLoader *GlobalWebView2Loader = nullptr;

namespace {

// The history page lists this many pages found by their text at most.
constexpr int PAGE_TEXT_MATCHES = 50;

// Private tabs leave nothing in the data folder where the desktop gives a
// private folder of the session (emptied at log-out); one per data folder,
// so two browsers of the user do not empty each other's.
QString privateWaitingFolder(const QString &userDataFolder)
{
    // With no runtime folder from the desktop, the folder sits in the data folder and survives
    // log-out.
    const QString runtime = PrivateFolder::runtimeFolder();
    if (runtime.isEmpty())
        return QDir(userDataFolder).filePath(QStringLiteral("Private Waiting Downloads"));
    // The name is "tarvolo-waiting-" plus the first 16 hex digits (8 bytes) of the SHA-256 of the
    // cleaned path. Cleaning first makes "a/b/" and "a/b" give the same folder.
    const QByteArray hash = QCryptographicHash::hash(QDir::cleanPath(userDataFolder).toUtf8(), QCryptographicHash::Sha256);
    return QDir(runtime).filePath(QStringLiteral("tarvolo-waiting-") + QString::fromLatin1(hash.toHex().left(16)));
}

} // namespace

// Only first-party cookies pass. The filter is installed only when tracking prevention is on, so
// otherwise every cookie is kept.
bool acceptCookieWithTrackingPrevention(bool thirdParty)
{
    return !thirdParty;
}

TWVLoader::TWVLoader(QObject *parent)
    : QObject(parent)
    , m_downloads(new TWVDownloads(&Downloads, this))
    , m_passwords(new KeyringPasswords(this))
{
}

// The order matters: pop-ups and dev tools go first because they hold pages. Released pages then
// get up to 3000 ms to finish their preparing print. Only after that may removeSiteStorageIfMarked
// delete the persistent profile.
TWVLoader::~TWVLoader()
{
    // The engine's own pop-ups hold pages of the profiles freed with this object.
    for (TPopupWindow *popup : TPopupWindow::openWindows())
        delete popup;
    closeDevToolsWindows();
    TWVPage::waitForReleasedPages(3000);
    m_downloads->removeWaitingFolders();
    releaseBrowsingDataPage(m_profile);
    releaseBrowsingDataPage(m_privateProfile);
    removeSiteStorageIfMarked();
    closeHistory();
    if (GlobalWebView2Loader == this)
        GlobalWebView2Loader = nullptr;
}

void TWVLoader::removeSiteStorageIfMarked()
{
    // Does nothing when no profile was made (a failed start) or when nothing is marked.
    if (!m_profile || !isSiteStorageMarkedForRemoval(m_profile->persistentStoragePath()))
        return;
    // The engine lets go of the folders only with the profile. The mark
    // stays: the next start removes whatever the engine still wrote after this.
    const QString storagePath = m_profile->persistentStoragePath();
    delete m_profile;
    m_profile = nullptr;
    removeMarkedSiteStorage(storagePath, false);
}

void TWVLoader::StartWebView2()
{
    // A second call is ignored, so completeStart runs at most once per call sequence started here.
    if (m_started)
        return;
    m_started = true;
    // The environment becomes ready a little later, on the main thread, like
    // an engine that starts asynchronously: the window may already be shown.
    QTimer::singleShot(0, this, &TWVLoader::completeStart);
}

void TWVLoader::configureProfile(QWebEngineProfile *profile) const
{
    QWebEngineSettings *s = profile->settings();
    // Autoplay needs a gesture exactly when the media autoplay option is off.
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, !Options.mediaAutoPlay);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, Options.disableWebSecurity);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    if (Options.enableTrackingPrevention) {
        profile->cookieStore()->setCookieFilter([](const QWebEngineCookieStore::FilterRequest &request) {
            return acceptCookieWithTrackingPrevention(request.thirdParty);
        });
    }
    BrowserPagesSource pages;
    // The lambdas capture this and read m_history each time they run. openHistory and closeHistory
    // may reset it, so a null store gives an empty page rather than a dangling read.
    pages.visits = [this](const QString &text, const std::optional<HistoryCursor> &before) {
        return m_history ? m_history->visits(text, before, BrowserPages::HISTORY_PAGE_SIZE) : HistoryPage{};
    };
    pages.deleteVisit = [this](qint64 id) { return m_history && m_history->remove(id); };
    if (!profile->isOffTheRecord()) // a private tab's history page shows no words read elsewhere
        pages.pageTexts = [this](const QString &text) {
            return m_pageTexts ? m_pageTexts->find(text, PAGE_TEXT_MATCHES) : QList<HistoryMatch>();
        };
    pages.bookmarks = [this] { return m_bookmarks.get(); };
    pages.options = [this] { return Options; };
    pages.downloads = [this] { return Downloads; };
    pages.dataFolder = [] { return QDir::toNativeSeparators(dataDir()); };
    // The QPointer lets WalletPage tell whether the keyring object is gone by the time a request
    // arrives.
    pages.wallet = [passwords = QPointer<KeyringPasswords>(m_passwords)](
                       const QUrl &url, std::function<void(std::optional<QUrl>, QByteArray)> reply) {
        WalletPage::answer(url, passwords, std::move(reply));
    };
    installBrowserPagesScheme(profile, pages);
    SpellCheck::apply(profile, SpellCheck::languageFor(Options.spellCheckLanguage));
    presentPageNotifications(profile);
    m_downloads->watch(profile);
    applySavedDownloadFolder(profile);
    MakerPagesSource makerPages;
    if (!profile->isOffTheRecord()) // private tabs show no traces of the history
        makerPages.mostVisited = [this](int count, const std::function<bool(const QString &)> &skip) {
            return m_history ? m_history->mostVisited(count, skip) : QList<HistoryMatch>();
        };
    installMakerSite(profile, makerPages);
}

void TWVLoader::openHistory()
{
    // Dependents are dropped before the store: the page-text index is built on *m_history. On a
    // failed open, all three stay null.
    m_historyExpiry.reset();
    m_pageTexts.reset();
    m_history.reset();
    auto store = std::make_unique<HistoryStore>(UserDataFolder);
    if (!store->isOpen()) {
        // Browsing goes on without a history rather than not at all.
        qWarning("%s", qPrintable(store->errorString()));
        return;
    }
    m_history = std::move(store);
    // Expiry uses the day count from Options as it stands now, so later option changes need
    // another openHistory.
    m_historyExpiry = std::make_unique<HistoryExpiry>(UserDataFolder, Options.historyDays);
    m_pageTexts = std::make_unique<PageTextIndex>(*m_history);
}

void TWVLoader::openBookmarks()
{
    m_bookmarks.reset();
    auto store = std::make_unique<BookmarkStore>(UserDataFolder);
    if (!store->isOpen()) {
        qWarning("%s", qPrintable(store->errorString()));
        return;
    }
    m_bookmarks = std::move(store);
}

void TWVLoader::closeHistory()
{
    m_historyExpiry.reset();
    m_pageTexts.reset();
    m_history.reset();
}

void TWVLoader::completeStart()
{
    // On the test failure path m_initialized stays false, so privateProfile keeps returning null
    // and no profile is made.
    if (!m_failMessage.isEmpty()) {
        m_initializationError = true;
        m_errorMessage = m_failMessage;
        m_failMessage.clear();
    } else {
        QDir().mkpath(UserDataFolder);
        // What waited when the browser last ended without closing.
        m_downloads->setWaitingFolders(QDir(UserDataFolder).filePath(QStringLiteral("Waiting Downloads")),
                                       privateWaitingFolder(UserDataFolder));
        m_downloads->removeWaitingFolders();
        // Runs before the profile exists, because the engine holds its storage folders for as long
        // as a profile lives.
        if (!removeMarkedSiteStorage(UserDataFolder, true))
            showMessage(QStringLiteral("Tarvolo could not remove the stored site data in \"%1\".")
                            .arg(QDir::toNativeSeparators(UserDataFolder)),
                        MessageKind::Error);
        // Parented to the loader, so it is freed with it unless removeSiteStorageIfMarked deletes
        // it first.
        m_profile = new QWebEngineProfile(QStringLiteral("Tarvolo"), this);
        m_profile->setPersistentStoragePath(UserDataFolder);
        m_profile->setCachePath(QDir(UserDataFolder).filePath(QStringLiteral("Cache")));
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        configureProfile(m_profile);
        trackBrowsingData(m_profile);
        SiteAnswers::open(pathInDataDir(SITE_PERMISSIONS_FILE));
        markStartup("profile made");
        openHistory();
        openBookmarks();
        markStartup("history open");
        if (AreBrowserExtensionsEnabled) {
            m_extensions = std::make_unique<ExtensionStore>(QDir(UserDataFolder).filePath(QStringLiteral("Extensions")));
            m_extensions->attach(m_profile, false);
        }
        m_initialized = true;
    }
    // The callback is called before the signal, on both the success and the failure path.
    if (OnEnvironmentCreated)
        OnEnvironmentCreated();
    Q_EMIT environmentCreated();
}

QWebEngineProfile *TWVLoader::privateProfile()
{
    // Made once and reused. Before initialization, or after a failed start, the result is null.
    if (m_privateProfile || !m_initialized)
        return m_privateProfile;
    m_privateProfile = new QWebEngineProfile(this); // off the record
    configureProfile(m_privateProfile);
    trackBrowsingData(m_privateProfile);
    if (m_extensions)
        m_extensions->attach(m_privateProfile, true);
    return m_privateProfile;
}

QString TWVLoader::AvailableBrowserVersion()
{
    return QString::fromLatin1(qWebEngineChromiumVersion());
}
