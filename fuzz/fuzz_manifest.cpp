// The content-script manifest reader: any JSON reads without harm; an
// accepted manifest names only files inside the extension's folder, and every
// match pattern it accepts becomes a valid regular expression.
#include "FuzzInput.h"
#include "engine/ExtensionManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

QString extensionFolder()
{
    static const QString folder = [] {
        const QString root = QStringLiteral("/dev/shm/tarvolo-fuzz-ext-%1").arg(getpid());
        QDir().mkpath(root + QStringLiteral("/ext/sub"));
        for (const char *name : {"/ext/a.js", "/ext/b.css", "/ext/sub/c.js", "/outside.js"}) {
            QFile file(root + QLatin1String(name));
            file.open(QIODevice::WriteOnly);
        }
        return root + QStringLiteral("/ext");
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = extensionFolder();
    const ExtensionManifest manifest = readExtensionManifest(fuzzBytes(data, size), folder);
    if (!manifest.ok)
        return 0;
    const QString root = QDir(folder).canonicalPath() + u'/';
    for (const ContentScript &script : manifest.contentScripts) {
        for (const QString &file : script.js + script.css) {
            const QString resolved = QFileInfo(QDir(folder).filePath(file)).canonicalFilePath();
            FUZZ_CHECK(resolved.startsWith(root), file);
        }
        for (const QString &pattern : script.matches + script.excludeMatches) {
            const QRegularExpression expression(matchPatternExpression(pattern));
            FUZZ_CHECK(expression.isValid(), pattern);
        }
    }
    return 0;
}
