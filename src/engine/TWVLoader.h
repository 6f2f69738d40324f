#pragma once

#include "engine/BrowserPages.h"
#include "engine/HistoryExpiry.h"
#include "settings/EngineOptions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class PageTextIndex;
class BookmarkStore;
class ExtensionStore;
class KeyringPasswords;
class QWebEngineProfile;
class QWebEngineCookieStore;

// The one engine environment of the process: the shared persistent profile
// (its storage in the user-data folder), the shared private profile, and the
// engine-wide options. Created before any window; StartWebView2 completes
// asynchronously on the main thread and then reports through
// OnEnvironmentCreated.
class TWVLoader : public QObject
{
    Q_OBJECT
public:
    explicit TWVLoader(QObject *parent = nullptr);
    ~TWVLoader() override;

    QString UserDataFolder;
    bool AreBrowserExtensionsEnabled = false;
    EngineOptions Options;
    std::function<void()> OnEnvironmentCreated;

    void StartWebView2();
    bool Initialized() const { return m_initialized; }
    bool InitializationError() const { return m_initializationError; }
    QString ErrorMessage() const { return m_errorMessage; }
    // The version of the engine's Chromium, for example "102.0.5005.177".
    static QString AvailableBrowserVersion();

    // Valid once Initialized() is true.
    QWebEngineProfile *profile() const { return m_profile; }
    // The off-the-record profile of private tabs, made when first asked for:
    // a browser that never opens a private tab does not carry it.
    QWebEngineProfile *privateProfile();
    // The same, or null while no private tab has needed it.
    QWebEngineProfile *privateProfileIfMade() const { return m_privateProfile; }

    // The surfing history in the user-data folder, opened when the
    // environment starts; null while it is closed.
    HistoryStore *history() const { return m_history.get(); }
    // The saved sign-ins, in the desktop's keyring.
    KeyringPasswords *passwords() const { return m_passwords; }
    // The installed extensions, when extensions are enabled; null otherwise.
    ExtensionStore *extensions() const { return m_extensions.get(); }
    void openHistory();
    // The expiry of old visits, while the history is open.
    HistoryExpiry *historyExpiry() const { return m_historyExpiry.get(); }
    void openBookmarks();
    void closeHistory();
    // The bookmarks in the user-data folder, opened with the history; null
    // while closed or when the file cannot be opened.
    BookmarkStore *bookmarks() const { return m_bookmarks.get(); }

    // The downloads of this run, as "edge://downloads" lists them.
    QList<DownloadRecord> Downloads;
    // Every download of the run, as it goes.
    class TWVDownloads *downloads() const { return m_downloads; }

    // Tests exercise the failure path of the environment with this.
    void failNextStartForTesting(const QString &message) { m_failMessage = message; }

Q_SIGNALS:
    void environmentCreated();
    // The user cleared the browsing history: whatever else remembers where
    // the user went (the closed tabs of each window) forgets it too.
    void browsingHistoryCleared();

private:
    void completeStart();
    // Removes the site storage that clearing marked, once the profile is gone.
    void removeSiteStorageIfMarked();
    void configureProfile(QWebEngineProfile *profile) const;

    QWebEngineProfile *m_profile = nullptr;
    QWebEngineProfile *m_privateProfile = nullptr;
    bool m_started = false;
    bool m_initialized = false;
    bool m_initializationError = false;
    QString m_errorMessage;
    QString m_failMessage;
    std::unique_ptr<HistoryStore> m_history;
    // The remembered texts of pages, for the history page's search.
    std::unique_ptr<PageTextIndex> m_pageTexts;
    std::unique_ptr<HistoryExpiry> m_historyExpiry;
    std::unique_ptr<BookmarkStore> m_bookmarks;
    std::unique_ptr<ExtensionStore> m_extensions;
    class TWVDownloads *m_downloads = nullptr;
    KeyringPasswords *m_passwords = nullptr;
};

extern TWVLoader *GlobalWebView2Loader;

// The answers sites were given, in the data folder.
inline const QString SITE_PERMISSIONS_FILE = QStringLiteral("SitePermissions.json");

// The tracking-prevention rule: third-party cookies are refused.
bool acceptCookieWithTrackingPrevention(bool thirdParty);
