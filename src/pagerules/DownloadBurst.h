#pragma once

#include <QHash>
#include <QString>

#include <utility>

// Downloads a page starts on its own, counted per site (the site of the
// frame that starts them). The first download after a click or a key in
// the page is the user's and goes as any download. Otherwise a blocked site
// downloads nothing, an allowed one everything, and one not answered yet
// its first download; each further one waits for the site's leave to
// download multiple files, which the user is asked for once. The counts
// outlive loads of the page: a page that downloads once and reloads itself,
// or hops between two sites, is asked all the same. Only the user starts
// them again: acting in the page, or moving the tab on (an address, a
// reload, back or forward; newRow).
class DownloadBurst
{
public:
    enum class Decision { Go, Wait, Refuse };
    enum class SiteLeave { NotAnswered, Allowed, Blocked };

    void userActed()
    {
        newRow();
        m_userActed = true;
    }
    void newRow() { m_counts.clear(); }

    Decision next(const QString &site, SiteLeave leave)
    {
        const int count = ++m_counts[site];
        if (std::exchange(m_userActed, false))
            return Decision::Go;
        switch (leave) {
        case SiteLeave::Allowed: return Decision::Go;
        case SiteLeave::Blocked: return Decision::Refuse;
        case SiteLeave::NotAnswered: break;
        }
        return count == 1 ? Decision::Go : Decision::Wait;
    }

private:
    QHash<QString, int> m_counts;
    bool m_userActed = false;
};
