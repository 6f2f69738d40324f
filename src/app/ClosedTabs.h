#pragma once

#include <QList>
#include <QString>

#include <optional>

// A tab as it was when the user closed it.
struct ClosedTab
{
    QString url;
    QString title;
    int index = 0; // its place in the tab strip

    friend bool operator==(const ClosedTab &, const ClosedTab &) = default;
};

// The tabs closed in this run that "Reopen Closed Tab" can bring back,
// newest first. Private tabs leave no trace, and neither do tabs that never
// showed an address. The oldest entry goes when the list is full.
class ClosedTabs
{
public:
    static constexpr int CAPACITY = 25;

    // False when the tab is not kept (private, or without an address).
    bool remember(const ClosedTab &tab, bool privateTab);
    // The newest closed tab, taken off the list.
    std::optional<ClosedTab> takeNewest();
    // The one at `position` (0 = newest), taken off the list.
    std::optional<ClosedTab> take(int position);

    const QList<ClosedTab> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear() { m_entries.clear(); }

private:
    QList<ClosedTab> m_entries;
};
