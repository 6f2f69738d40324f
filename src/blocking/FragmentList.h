#pragma once

#include "blocking/UrlMatcher.h"

#include <QStringList>
#include <QStringView>

// An ordered list of URL fragments together with the matcher prepared from
// it. Every change of the entries rebuilds the matcher, so the two never
// disagree.
class FragmentList
{
public:
    explicit FragmentList(const QStringList &entries = {});

    const QStringList &entries() const { return entries_; }
    void assign(const QStringList &entries);
    void append(const QString &entry);

    // True when an entry occurs in `url`, case ignored (UnitUpperCase.h).
    bool matches(QStringView url) const { return matcher_.matches(url); }

    std::size_t matcherBytes() const { return matcher_.memoryBytes(); }

private:
    QStringList entries_;
    UrlMatcher matcher_;
};
