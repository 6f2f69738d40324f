#include "blocking/FragmentList.h"

FragmentList::FragmentList(const QStringList &entries)
    : entries_(entries)
    , matcher_(entries_)
{
}

void FragmentList::assign(const QStringList &entries)
{
    matcher_ = UrlMatcher();
    entries_ = entries;
    matcher_ = UrlMatcher(entries_);
}

void FragmentList::append(const QString &entry)
{
    // Dropping the matcher first releases its share of the entries, so the
    // append does not copy the whole list.
    matcher_ = UrlMatcher();
    entries_.append(entry);
    matcher_ = UrlMatcher(entries_);
}
