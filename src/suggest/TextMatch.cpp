/*
 * Turns typed text into a set of words that a title or address must contain. It also finds where
 * those words occur in a text, for marking. The words are sorted longest first and exact
 * duplicates are dropped. `matches` needs each word in the title or the address. `ranges` merges
 * the places where the words are found.
 */
#include "suggest/TextMatch.h"

#include <QRegularExpression>

#include <algorithm>

TextMatch::TextMatch(const QString &typed)
{
    // The expression is built once and shared by every `TextMatch`.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    m_words = typed.split(space, Qt::SkipEmptyParts);
    // A word inside another adds nothing to what must match, and fewer words
    // make fewer passes over each candidate.
    std::sort(m_words.begin(), m_words.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Only exact duplicates go: "Tea tea" keeps both words, and a word inside another also stays.
    m_words.removeDuplicates();
}

QString TextMatch::longestWord() const
{
    return m_words.isEmpty() ? QString() : m_words.front();
}

bool TextMatch::matches(const QString &title, const QString &url) const
{
    // With no words nothing matches, so an empty match offers no rows.
    if (m_words.isEmpty())
        return false;
    return std::all_of(m_words.cbegin(), m_words.cend(), [&](const QString &word) {
        // Each word may be found in the title or in the address independently of the others.
        return title.contains(word, Qt::CaseInsensitive) || url.contains(word, Qt::CaseInsensitive);
    });
}

QList<TextRange> TextMatch::ranges(const QString &text) const
{
    QList<TextRange> found;
    for (const QString &word : m_words) {
        // The search goes on from one character past each hit, so overlapping hits are found: "aa"
        // in "aaa" gives starts 0 and 1.
        for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(word, at + 1, Qt::CaseInsensitive))
            found.append({at, word.size()});
    }
    std::sort(found.begin(), found.end(),
              [](const TextRange &a, const TextRange &b) { return a.start < b.start; });
    QList<TextRange> joined;
    for (const TextRange &range : found) {
        // Ranges that touch or overlap are joined: {0,3} and {3,2} become {0,5}.
        if (!joined.isEmpty() && range.start <= joined.back().start + joined.back().length) {
            TextRange &last = joined.back();
            // The maximum keeps a range that already contains the next one whole: {0,5} followed
            // by {1,2} stays {0,5}.
            last.length = std::max(last.length, range.start + range.length - last.start);
        } else {
            joined.append(range);
        }
    }
    return joined;
}
