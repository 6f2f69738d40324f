/*
 * Turns the settings string into a list of keyword and address-template pairs and answers
 * questions about that list. `find` looks a keyword up by a linear, case-blind search. `use`
 * splits typed text at its first space. `searchAddress` puts the encoded text into the template.
 */
#include "suggest/SearchKeywords.h"

#include <QUrl>

namespace {

const QLatin1String PLACEHOLDER("%s");

bool isUsableEntry(const QString &keyword, const QString &urlTemplate)
{
    return !keyword.isEmpty() && !keyword.contains(QLatin1Char(' '))
        && urlTemplate.contains(PLACEHOLDER);
}

} // namespace

QString SearchKeyword::engineName() const
{
    // Every "%s" is removed before the template is parsed. The keyword names the engine only when
    // the template yields no host.
    const QString host = QUrl(QString(urlTemplate).replace(PLACEHOLDER, QString())).host();
    return host.isEmpty() ? keyword : host;
}

SearchKeywords SearchKeywords::parse(const QString &setting)
{
    SearchKeywords keywords;
    // Empty entries, such as those between ";;", are skipped.
    for (const QString &entry : setting.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString keyword = entry.left(equals).trimmed();
        const QString urlTemplate = entry.mid(equals + 1).trimmed();
        // The first usable entry for a keyword wins, since `find` already sees it.
        if (!isUsableEntry(keyword, urlTemplate) || keywords.find(keyword))
            continue;
        keywords.m_entries.append({keyword, urlTemplate});
    }
    return keywords;
}

const SearchKeyword *SearchKeywords::find(const QString &keyword) const
{
    for (const SearchKeyword &entry : m_entries)
        if (entry.keyword.compare(keyword, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

std::optional<SearchKeywords::Use> SearchKeywords::use(const QString &typed) const
{
    const qsizetype space = typed.indexOf(QLatin1Char(' '));
    // No space, or a space at the start, gives nothing. With "w  tea" the text after the first
    // space is trimmed to "tea".
    if (space <= 0)
        return std::nullopt;
    const SearchKeyword *keyword = find(typed.left(space));
    const QString text = typed.mid(space + 1).trimmed();
    if (!keyword || text.isEmpty())
        return std::nullopt;
    return Use{keyword, text};
}

QString SearchKeywords::searchAddress(const SearchKeyword &keyword, const QString &text)
{
    // Every "%s" in the template receives the encoded text.
    return QString(keyword.urlTemplate)
        .replace(PLACEHOLDER, QString::fromLatin1(QUrl::toPercentEncoding(text)));
}
