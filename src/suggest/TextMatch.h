#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The parts of a text that typed words matched, for drawing them in bold.
struct TextRange
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// Typed text as the words a suggestion must contain: split at white space,
// each word found anywhere in a title or an address, letter case ignored.
class TextMatch
{
public:
    explicit TextMatch(const QString &typed);

    bool isEmpty() const { return m_words.isEmpty(); }
    const QStringList &words() const { return m_words; }
    // The longest word: what a store searches for before the words are
    // checked here.
    QString longestWord() const;

    // True when every word occurs in the title or in the address.
    bool matches(const QString &title, const QString &url) const;
    // Every occurrence of every word in `text`, in order, overlapping and
    // touching ones joined.
    QList<TextRange> ranges(const QString &text) const;

private:
    QStringList m_words;
};
