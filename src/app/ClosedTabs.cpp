/*
 * Holds closed tabs newest first in a list capped at CAPACITY, dropping from the oldest end.
 */
#include "app/ClosedTabs.h"

bool ClosedTabs::remember(const ClosedTab &tab, bool privateTab)
{
    // A URL of blanks alone counts as empty.
    if (privateTab || tab.url.trimmed().isEmpty())
        return false;
    m_entries.prepend(tab);
    while (m_entries.size() > CAPACITY)
        m_entries.removeLast();
    return true;
}

std::optional<ClosedTab> ClosedTabs::takeNewest()
{
    return take(0);
}

std::optional<ClosedTab> ClosedTabs::take(int position)
{
    // A position out of range gives no tab.
    if (position < 0 || position >= m_entries.size())
        return std::nullopt;
    return m_entries.takeAt(position);
}
