#include "engine/ExtensionStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString SCRIPT_PREFIX = QStringLiteral("tarvolo-extension:");
const QString MANIFEST = QStringLiteral("manifest.json");
// Nothing an extension names should be larger than this.
constexpr qint64 MAX_EXTENSION_FILE_BYTES = 16 * 1024 * 1024;

QByteArray readSmallFile(const QString &path, bool *ok = nullptr)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly) && file.size() <= MAX_EXTENSION_FILE_BYTES;
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

QString jsonString(const QString &text)
{
    const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
}

QString jsonStrings(const QStringList &texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(text);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue; // a link could reach outside the extension
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

QWebEngineScript::InjectionPoint injectionPoint(ContentScript::RunAt runAt)
{
    switch (runAt) {
    case ContentScript::RunAt::DocumentStart: return QWebEngineScript::DocumentCreation;
    case ContentScript::RunAt::DocumentEnd: return QWebEngineScript::DocumentReady;
    case ContentScript::RunAt::DocumentIdle: break;
    }
    return QWebEngineScript::Deferred;
}

} // namespace

QString contentScriptSource(const ContentScript &script, const QStringList &jsCode, const QStringList &cssCode)
{
    QStringList matches;
    for (const QString &pattern : script.matches)
        matches << matchPatternExpression(pattern);
    QStringList excludes;
    for (const QString &pattern : script.excludeMatches)
        excludes << matchPatternExpression(pattern);

    QString source = QStringLiteral(
        "(function () {\n"
        "  var address = location.href;\n"
        "  var test = function (e) { return new RegExp(e).test(address); };\n"
        "  if (!%1.some(test) || %2.some(test)) return;\n")
                         .arg(jsonStrings(matches), jsonStrings(excludes));
    if (!cssCode.isEmpty()) {
        source += QStringLiteral(
                      "  var addStyle = function () {\n"
                      "    var style = document.createElement('style');\n"
                      "    style.textContent = %1;\n"
                      "    (document.head || document.documentElement).appendChild(style);\n"
                      "  };\n"
                      "  if (document.documentElement) addStyle();\n"
                      "  else document.addEventListener('readystatechange', addStyle, {once: true});\n")
                      .arg(jsonString(cssCode.join(QLatin1Char('\n'))));
    }
    for (const QString &code : jsCode)
        source += QStringLiteral("  (function () {\n") + code + QStringLiteral("\n  })();\n");
    source += QStringLiteral("})();\n");
    return source;
}

ExtensionStore::ExtensionStore(const QString &root)
    : m_root(root)
{
}

QList<ExtensionStore::Installed> ExtensionStore::extensions() const
{
    QList<Installed> list;
    // Folders are numbered in the order of installation.
    const QStringList folders = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        const QString folder = QDir(m_root).filePath(name);
        bool ok = false;
        const QByteArray json = readSmallFile(QDir(folder).filePath(MANIFEST), &ok);
        if (!ok)
            continue;
        ExtensionManifest manifest = readExtensionManifest(json, folder);
        if (manifest.ok)
            list << Installed{folder, manifest};
    }
    return list;
}

ExtensionStore::InstallResult ExtensionStore::install(const QString &sourceFolder)
{
    InstallResult result;
    bool ok = false;
    const QByteArray json = readSmallFile(QDir(sourceFolder).filePath(MANIFEST), &ok);
    if (!ok) {
        result.error = QStringLiteral("The folder holds no readable manifest.json.");
        return result;
    }
    const ExtensionManifest manifest = readExtensionManifest(json, sourceFolder);
    if (!manifest.ok) {
        result.error = manifest.error;
        return result;
    }
    int next = 1;
    for (const QString &name : QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        next = std::max(next, name.left(6).toInt() + 1);
    const QString target = QDir(m_root).filePath(QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0')));
    if (!copyFolder(sourceFolder, target)) {
        QDir(target).removeRecursively();
        result.error = QStringLiteral("The extension could not be copied into %1.").arg(m_root);
        return result;
    }
    result.code = 0;
    result.name = manifest.name;
    applyScripts();
    return result;
}

bool ExtensionStore::remove(const QString &folder)
{
    if (QFileInfo(folder).absolutePath() != QFileInfo(m_root).absoluteFilePath())
        return false;
    const bool removed = QDir(folder).removeRecursively();
    applyScripts();
    return removed;
}

void ExtensionStore::attach(QWebEngineProfile *profile, bool privateProfile)
{
    m_profiles.append({profile, privateProfile});
    applyScripts();
}

void ExtensionStore::applyScripts()
{
    const QList<Installed> installed = extensions();
    for (const auto &[profile, privateProfile] : m_profiles) {
        QWebEngineScriptCollection *scripts = profile->scripts();
        for (const QWebEngineScript &old : scripts->toList())
            if (old.name().startsWith(SCRIPT_PREFIX))
                scripts->remove(old);
        for (const Installed &extension : installed) {
            if (privateProfile && !extension.manifest.allowedInPrivate)
                continue;
            int index = 0;
            for (const ContentScript &content : extension.manifest.contentScripts) {
                QStringList js;
                for (const QString &file : content.js)
                    js << QString::fromUtf8(readSmallFile(QDir(extension.folder).filePath(file)));
                QStringList css;
                for (const QString &file : content.css)
                    css << QString::fromUtf8(readSmallFile(QDir(extension.folder).filePath(file)));
                QWebEngineScript script;
                script.setName(SCRIPT_PREFIX + QFileInfo(extension.folder).fileName() + QLatin1Char('/')
                               + QString::number(index++));
                script.setSourceCode(contentScriptSource(content, js, css));
                script.setInjectionPoint(injectionPoint(content.runAt));
                script.setRunsOnSubFrames(content.allFrames);
                script.setWorldId(QWebEngineScript::ApplicationWorld);
                scripts->insert(script);
            }
        }
    }
}
