#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWebEngineProfile;
class TWVBrowser;

// The kinds of browsing data the clear commands name, and what each of them
// reaches in this engine:
// - Cookies: every cookie of the profile, through its cookie store.
// - BrowsingHistory: the surfing history and the engine's visited-links table.
// - DownloadHistory: the list of this run's downloads.
// - HttpCache: the profile's HTTP cache; its cookies stay (the engine
//   drops recent and session cookies along with it; they are set again).
// - SiteStorage: local and session storage, IndexedDB and Cache Storage of
//   every site the browser knows it has visited, at once; their cookies
//   stay. The storage folders of every site, including those of earlier
//   runs, are removed when the browser closes (SiteStorageFolders.h).
// - Passwords: every saved sign-in and every site never to save for, in
//   the desktop's keyring.
// - SiteSettings: every answer sites were given (SitePermissionRequests.h),
//   of ordinary and private tabs.
// - Autofill: this engine keeps no autofill data; nothing to clear.
enum class BrowsingDataKind {
    Cookies,
    BrowsingHistory,
    DownloadHistory,
    HttpCache,
    SiteStorage,
    Passwords,
    Autofill,
    SiteSettings,
};

// What became of a request to clear one kind.
enum class ClearRequest {
    Accepted,      // the engine took it; a later completion may still report a failure
    NothingStored, // this engine keeps nothing of that kind
    Refused,       // nothing was cleared
};

// Reports the end of a clearing that the engine finishes later: true when
// everything asked for was cleared.
using ClearCompleted = std::function<void(bool ok)>;

// Every request works on the profile of the browser's view, which all tabs
// (but the private ones) share. A browser without a view refuses.
bool deleteAllCookies(TWVBrowser *browser);
ClearRequest clearBrowsingData(TWVBrowser *browser, BrowsingDataKind kind,
                               const ClearCompleted &completed = {});
// Every kind at once; false when the browser has no view.
bool clearBrowsingDataAll(TWVBrowser *browser, const ClearCompleted &completed = {});

// All stored data of one origin ("https://host[:port]") that the engine
// lets the browser reach: its cookies, local and session storage, IndexedDB
// and Cache Storage (service workers stay: an empty document given the
// origin may not ask for them), and the answers it was given (camera,
// notifications, ...). Its saved passwords stay. The
// text is taken as typed; anything after the host and port is ignored, and
// text that names no http or https origin fails. Nothing is loaded from the
// network: the storage is reached from an empty document given that origin.
void clearDataForOrigin(TWVBrowser *browser, const QString &origin, const ClearCompleted &completed);

// The origin an address belongs to, "scheme://host[:port]"; empty when the
// text names no http or https host.
QString originOf(const QString &address);

// The script, run in a developer-tools page, that asks the engine to clear
// the storage of `origin` (call number `callId`); it answers false while the
// tools are not ready to take it. The origin is quoted, so it cannot change
// what the script does.
QString originClearingCall(const QString &origin, int callId);
// The script that reads the call's answer: true (cleared), false (failed) or
// nothing yet.
QString originClearingAnswer(int callId);

// Keeps count of the profile's cookies and the sites it has stored data
// for from the start, so clearing can reach them later. Made for the
// browser's profiles when the engine starts.
void trackBrowsingData(QWebEngineProfile *profile);

// Frees the hidden page that clearing uses for the profile: every page of a
// profile must be gone before the profile is released.
void releaseBrowsingDataPage(QWebEngineProfile *profile);

// Lets the event loop run until the profile's pending clearings have ended
// or `timeoutMs` has passed; true when none is left. Used before the
// profile is released.
bool waitForPendingClearing(QWebEngineProfile *profile, int timeoutMs);
