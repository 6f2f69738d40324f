/*
 * Keeps each address's frecency as a log of a sum of weighted, exponentially growing visit terms:
 * a new visit is folded in with logAddExp, and scoreAt recovers today's decayed score by
 * subtracting the rate times the current day. placeOf drops a valid scheme so that typed words and
 * the indexed places see the same text. TypedWords folds each typed word once, and matches checks
 * every word against a folded title and place.
 */
#include "storage/HistoryRanking.h"

#include <QRegularExpression>

#include <algorithm>

#include <cmath>

namespace historyranking {

namespace {

constexpr double HALF_LIFE_DAYS = 30.0;
constexpr double MS_PER_DAY = 86'400'000.0;
// Growth per day: a visit 30 days older than another ends up with half its score.
const double RATE = std::log(2.0) / HALF_LIFE_DAYS;

// Computes ln(e^a + e^b) from the larger term so exp never overflows: for a = 1000 and b = 999 it
// gives 1000 + log1p(e^-1).
double logAddExp(double a, double b)
{
    const double high = std::max(a, b);
    return high + std::log1p(std::exp(std::min(a, b) - high));
}

bool startsWord(const QString &haystack, qsizetype at)
{
    return at == 0 || !haystack.at(at - 1).isLetterOrNumber();
}

// A short word must start a word. "ex" is found in "ex.com" but not in "next", and the search goes
// on from at + 1 so that a later start still counts.
bool holds(const QString &haystack, const QString &word)
{
    if (word.size() >= TypedWords::SUBSTRING_LENGTH)
        return haystack.contains(word);
    for (qsizetype at = haystack.indexOf(word); at >= 0; at = haystack.indexOf(word, at + 1))
        if (startsWord(haystack, at))
            return true;
    return false;
}

} // namespace

double visitWeight(VisitKind kind)
{
    switch (kind) {
    case VisitKind::Typed:
        return 4.0;
    case VisitKind::Reload:
        return 0.25;
    case VisitKind::Link:
        break;
    }
    return 1.0;
}

double frecencyWithVisit(std::optional<double> frecency, qint64 visitedMs, VisitKind kind)
{
    // A typed visit adds ln 4 plus RATE times its day, so scoreAt at the moment of that visit
    // alone gives 4.
    const double added = std::log(visitWeight(kind)) + RATE * (double(visitedMs) / MS_PER_DAY);
    return frecency ? logAddExp(*frecency, added) : added;
}

double scoreAt(double frecency, qint64 nowMs)
{
    return std::exp(frecency - RATE * (double(nowMs) / MS_PER_DAY));
}

QString placeOf(const QString &url)
{
    const qsizetype schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0)
        return url;
    for (qsizetype i = 0; i < schemeEnd; ++i)
        if (!url.at(i).isLetterOrNumber() && url.at(i) != QLatin1Char('+') && url.at(i) != QLatin1Char('-')
            && url.at(i) != QLatin1Char('.'))
            return url;
    return url.mid(schemeEnd + 3);
}

TypedWords::TypedWords(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString &word : text.split(space, Qt::SkipEmptyParts)) {
        // A typed address is matched as the history keeps it: without its scheme.
        const QString folded = placeOf(word).toCaseFolded();
        if (!folded.isEmpty())
            m_words << folded;
    }
}

bool TypedWords::matches(const QString &title, const QString &place) const
{
    const QString foldedTitle = title.toCaseFolded();
    const QString foldedPlace = place.toCaseFolded();
    for (const QString &word : m_words)
        if (!holds(foldedTitle, word) && !holds(foldedPlace, word))
            return false;
    return true;
}

QString ftsPhrase(const QString &word, bool prefix)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"') + (prefix ? QStringLiteral("*") : QString());
}

} // namespace historyranking
