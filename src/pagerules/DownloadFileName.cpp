#include "pagerules/DownloadFileName.h"

#include <QDir>
#include <QFileInfo>

namespace DownloadFileName {

namespace {

// Control characters, the invisible format characters (among them every
// bidirectional override and isolate, which make "exe.txt" out of "txt.exe"
// on screen) and the line and paragraph separators.
bool isHiddenCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

QString lastPart(const QString &name)
{
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString withoutHiddenCharacters(const QString &name)
{
    QString out;
    for (char32_t c : name.toUcs4())
        if (!isHiddenCharacter(c))
            out += QString::fromUcs4(&c, 1);
    return out;
}

QString withoutLeadingDotsAndTildes(QString name)
{
    qsizetype start = 0;
    while (start < name.size()
           && (name[start] == QLatin1Char('.') || name[start] == QLatin1Char('~') || name[start].isSpace()))
        ++start;
    return name.mid(start).trimmed();
}

// The longest start of `text` that fits `bytes` in UTF-8, never splitting a
// character (surrogate pairs stay whole).
QString cutToBytes(const QString &text, qsizetype bytes)
{
    QString out;
    qsizetype used = 0;
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const qsizetype size = one.toUtf8().size();
        if (used + size > bytes)
            break;
        out += one;
        used += size;
    }
    return out;
}

// An extension worth keeping when the name is cut: a dot and a few
// characters, as in ".tar.gz" or ".docx", not the tail of a long sentence.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.size() - dot > 16)
        return {};
    return name.mid(dot);
}

QString cappedName(const QString &name)
{
    if (name.toUtf8().size() <= MAX_BYTES)
        return name;
    const QString extension = extensionOf(name);
    const QString stem = name.left(name.size() - extension.size());
    return cutToBytes(stem, MAX_BYTES - extension.toUtf8().size()).trimmed() + extension;
}

} // namespace

QString plainName(const QString &proposed)
{
    const QString name = cappedName(withoutLeadingDotsAndTildes(withoutHiddenCharacters(lastPart(proposed))));
    if (name.isEmpty())
        return QString::fromLatin1(FALLBACK);
    // Only an extension was left after cutting.
    if (name.startsWith(QLatin1Char('.')))
        return QString::fromLatin1(FALLBACK) + name;
    return name;
}

QString pathInside(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QString cleanFolder = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(cleanFolder + QLatin1Char('/') + name);
    if (QFileInfo(path).absolutePath() != cleanFolder || QFileInfo(path).fileName() != name)
        return {};
    return path;
}

} // namespace DownloadFileName
