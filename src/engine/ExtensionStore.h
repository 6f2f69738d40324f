#pragma once

#include "engine/ExtensionManifest.h"

#include <QList>
#include <QString>

class QWebEngineProfile;

// The installed extensions: copies of their folders in the user-data folder,
// in the order they were installed, and their content scripts as scripts of
// the engine's profiles (an isolated world; style sheets as style elements).
class ExtensionStore
{
public:
    struct Installed
    {
        QString folder; // the copy in the user-data folder
        ExtensionManifest manifest;
    };
    struct InstallResult
    {
        int code = -1; // negative on failure, as the engine's own answers
        QString name;
        QString error;
    };

    // `root` holds one folder per installed extension.
    explicit ExtensionStore(const QString &root);

    QList<Installed> extensions() const; // in installation order
    InstallResult install(const QString &sourceFolder);
    bool remove(const QString &folder);

    // Profiles that run the content scripts; the private one only gets those
    // whose manifest allows it.
    void attach(QWebEngineProfile *profile, bool privateProfile);

private:
    void applyScripts();
    QString m_root;
    QList<std::pair<QWebEngineProfile *, bool>> m_profiles;
};

// The script a page runs for one content script: the code only runs where an
// address matches and no exclusion does; the patterns and file contents are
// quoted as JSON strings.
QString contentScriptSource(const ContentScript &script, const QStringList &jsCode, const QStringList &cssCode);
