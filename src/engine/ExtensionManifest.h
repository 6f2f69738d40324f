#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The part of an unpacked extension that pages see: its content scripts.
struct ContentScript
{
    QStringList matches;
    QStringList excludeMatches;
    QStringList js;  // files relative to the extension's folder, in order
    QStringList css;
    enum class RunAt { DocumentStart, DocumentEnd, DocumentIdle } runAt = RunAt::DocumentIdle;
    bool allFrames = false;
};

struct ExtensionManifest
{
    bool ok = false;
    QString error; // why the extension cannot be installed
    QString name;
    QString version;
    bool allowedInPrivate = false; // "incognito": "spanning" or "split"
    QList<ContentScript> contentScripts;
};

// Reads manifest.json (versions 2 and 3) of the extension in `folder`; every
// script and style sheet it names must exist there.
ExtensionManifest readExtensionManifest(const QByteArray &json, const QString &folder);

// A match pattern ("<all_urls>", "*://*.example.com/path*") as a regular
// expression over a whole address; empty when the pattern is not valid.
QString matchPatternExpression(const QString &pattern);
