#include "engine/ExtensionManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        if (item.isString())
            list << item.toString();
    return list;
}

// A file the manifest names must lie inside the extension's folder.
// A name such as "__MSG_appName__" stands for a message of the extension's
// default language, in _locales/<language>/messages.json; the key is matched
// without regard to case. Anything not found keeps the name as written.
QString localisedName(const QString &name, const QJsonObject &root, const QString &folder)
{
    static const QRegularExpression placeholder(QStringLiteral("^__MSG_(\\w+)__$"));
    const QRegularExpressionMatch match = placeholder.match(name);
    if (!match.hasMatch())
        return name;
    QString language = root.value(QLatin1String("default_locale")).toString();
    if (language.isEmpty() || language.contains(QLatin1Char('/')) || language.contains(QLatin1String("..")))
        language = QStringLiteral("en");
    QFile file(QDir(folder).filePath(QStringLiteral("_locales/%1/messages.json").arg(language)));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return name;
    const QJsonObject messages = QJsonDocument::fromJson(file.readAll()).object();
    const QString key = match.captured(1);
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            const QString text = it.value().toObject().value(QLatin1String("message")).toString().trimmed();
            return text.isEmpty() ? name : text;
        }
    }
    return name;
}

bool isInside(const QString &folder, const QString &relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return false;
    const QString root = QDir(folder).canonicalPath();
    const QString file = QFileInfo(QDir(folder).filePath(relative)).canonicalFilePath();
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + QLatin1Char('/'))
           && QFileInfo(file).isFile();
}

// Installing copies the folder without its symbolic links (a link could
// reach outside it), so a file reached through one would be gone after the
// copy: such a file is refused here, by the same rule.
bool isReachedThroughLink(const QString &folder, const QString &relative)
{
    const QString root = QDir(folder).canonicalPath();
    const QString file = QFileInfo(QDir(folder).filePath(relative)).canonicalFilePath();
    return QDir::cleanPath(root + QLatin1Char('/') + relative) != file;
}

} // namespace

ExtensionManifest readExtensionManifest(const QByteArray &json, const QString &folder)
{
    ExtensionManifest manifest;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        manifest.error = QStringLiteral("The manifest is not valid JSON.");
        return manifest;
    }
    const QJsonObject root = document.object();
    const int manifestVersion = root.value(QLatin1String("manifest_version")).toInt();
    if (manifestVersion != 2 && manifestVersion != 3) {
        manifest.error = QStringLiteral("Only manifest versions 2 and 3 are supported.");
        return manifest;
    }
    manifest.name = localisedName(root.value(QLatin1String("name")).toString().trimmed(), root, folder);
    if (manifest.name.isEmpty()) {
        manifest.error = QStringLiteral("The manifest gives the extension no name.");
        return manifest;
    }
    manifest.version = root.value(QLatin1String("version")).toString();
    const QString incognito = root.value(QLatin1String("incognito")).toString();
    manifest.allowedInPrivate = incognito == QLatin1String("spanning") || incognito == QLatin1String("split");

    for (const QJsonValue &entry : root.value(QLatin1String("content_scripts")).toArray()) {
        const QJsonObject object = entry.toObject();
        ContentScript script;
        script.matches = strings(object.value(QLatin1String("matches")));
        script.excludeMatches = strings(object.value(QLatin1String("exclude_matches")));
        script.js = strings(object.value(QLatin1String("js")));
        script.css = strings(object.value(QLatin1String("css")));
        script.allFrames = object.value(QLatin1String("all_frames")).toBool();
        const QString runAt = object.value(QLatin1String("run_at")).toString();
        if (runAt == QLatin1String("document_start"))
            script.runAt = ContentScript::RunAt::DocumentStart;
        else if (runAt == QLatin1String("document_end"))
            script.runAt = ContentScript::RunAt::DocumentEnd;
        if (script.matches.isEmpty() || (script.js.isEmpty() && script.css.isEmpty()))
            continue;
        for (const QString &pattern : script.matches + script.excludeMatches) {
            if (matchPatternExpression(pattern).isEmpty()) {
                manifest.error = QStringLiteral("The match pattern \"%1\" is not valid.").arg(pattern);
                return manifest;
            }
        }
        for (const QString &file : script.js + script.css) {
            if (!isInside(folder, file)) {
                manifest.error = QStringLiteral("The file \"%1\" named by the manifest is missing.").arg(file);
                return manifest;
            }
            if (isReachedThroughLink(folder, file)) {
                manifest.error = QStringLiteral("The file \"%1\" named by the manifest is a "
                                                "symbolic link, which is not installed.")
                                     .arg(file);
                return manifest;
            }
        }
        manifest.contentScripts << script;
    }
    if (manifest.contentScripts.isEmpty()) {
        manifest.error = QStringLiteral("The extension has no content scripts that this browser can run.");
        return manifest;
    }
    manifest.ok = true;
    return manifest;
}

QString matchPatternExpression(const QString &pattern)
{
    if (pattern == QLatin1String("<all_urls>"))
        return QStringLiteral("^(https?|file|ftp)://.*$");
    static const QRegularExpression shape(QStringLiteral("^(\\*|https?|file|ftp|wss?)://([^/]*)(/.*)$"));
    const QRegularExpressionMatch parts = shape.match(pattern);
    if (!parts.hasMatch())
        return {};
    const QString scheme = parts.captured(1);
    const QString host = parts.captured(2);
    const QString path = parts.captured(3);
    if (scheme != QLatin1String("file") && host.isEmpty())
        return {};
    if (host.indexOf(QLatin1Char('*')) > 0 || host.count(QLatin1Char('*')) > 1
        || (host.startsWith(QLatin1Char('*')) && host != QLatin1String("*") && !host.startsWith(QLatin1String("*."))))
        return {};

    QString expression = QStringLiteral("^");
    expression += scheme == QLatin1String("*") ? QStringLiteral("https?") : QRegularExpression::escape(scheme);
    expression += QStringLiteral("://");
    if (host == QLatin1String("*"))
        expression += QStringLiteral("[^/]*");
    else if (host.startsWith(QLatin1String("*.")))
        expression += QStringLiteral("([^/]*\\.)?") + QRegularExpression::escape(host.mid(2)) + QStringLiteral("(:\\d+)?");
    else
        expression += QRegularExpression::escape(host) + QStringLiteral("(:\\d+)?");
    QStringList pieces = path.split(QLatin1Char('*'));
    for (QString &piece : pieces)
        piece = QRegularExpression::escape(piece);
    expression += pieces.join(QStringLiteral(".*"));
    expression += QLatin1Char('$');
    return expression;
}
