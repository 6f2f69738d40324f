#pragma once

#include <QString>
#include <QStringList>

// The engine keeps what sites store (local and session storage, IndexedDB,
// Cache Storage, service workers, file systems) in folders of the profile's
// storage path, beside the cookies and the history. Qt WebEngine offers no
// way to list or clear them while the profile runs, so clearing them
// completely means removing the folders once no profile uses them. A mark
// file in the storage path records the request, so a browser that ends
// without removing them (a crash, a file still held) removes them on its next
// start, before the profile is made.

// The folder names, relative to the storage path. Cookies, history, the HTTP
// cache and the browser's own files are not among them.
QStringList siteStorageFolderNames();

// Records that the site storage under `storagePath` is to be removed; false
// (with the system's text in `error`) when the mark cannot be written.
bool markSiteStorageForRemoval(const QString &storagePath, QString *error = nullptr);
bool isSiteStorageMarkedForRemoval(const QString &storagePath);

// Removes the site storage folders when they are marked for removal. The mark
// goes only with `dropMark` and only when every folder went, so that a start
// removes what an engine still writing at exit may have left. Returns false
// when a folder could not be removed.
bool removeMarkedSiteStorage(const QString &storagePath, bool dropMark);
