#pragma once

#include "storage/HistoryStore.h"

#include <QString>
#include <QStringList>

// How the history ranks and matches addresses for the address box.
namespace historyranking {

// Frecency is kept as ln(sum of weight * e^(rate * days since 1970)) over an
// address's visits. Every address decays at the same rate, so the stored
// value orders addresses exactly as their decayed score does today, and a
// visit changes only its own address's row: no nightly rescoring.
double visitWeight(VisitKind kind);
double frecencyWithVisit(std::optional<double> frecency, qint64 visitedMs, VisitKind kind);
// The decayed score at `nowMs`: what a visit of weight 1 at that moment adds.
double scoreAt(double frecency, qint64 nowMs);

// The address as the words are matched against it: without its
// scheme, so that "h" does not find every https address.
QString placeOf(const QString &url);

// The words typed into the address box, folded for matching. A word of
// three or more characters matches anywhere in a title or address, a
// shorter one at the start of a word of it (one letter found in the middle
// of every address helps nobody).
class TypedWords
{
public:
    static constexpr int SUBSTRING_LENGTH = 3;

    explicit TypedWords(const QString &text);

    bool isEmpty() const { return m_words.isEmpty(); }
    const QStringList &words() const { return m_words; }

    // Whether every word is found in the title or the place.
    bool matches(const QString &title, const QString &place) const;

private:
    QStringList m_words;
};

// An FTS5 query that finds `word` as a phrase, as a prefix when `prefix`.
QString ftsPhrase(const QString &word, bool prefix);

} // namespace historyranking
