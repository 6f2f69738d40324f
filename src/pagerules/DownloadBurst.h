#pragma once

// Downloads a page starts on its own, one after another: the first after the
// user last acted in the page (a click or a key) goes ahead as any download;
// each further one waits for the site's leave to download multiple files,
// which the user is asked for once, or goes (or is refused) at once when the
// site's answer is remembered. The user acting in the page again starts a
// new row.
class DownloadBurst
{
public:
    enum class Decision { Go, Wait, Refuse };
    enum class SiteLeave { NotAnswered, Allowed, Blocked };

    void userActed() { m_sinceInput = 0; }
    Decision next(SiteLeave leave)
    {
        if (++m_sinceInput == 1)
            return Decision::Go;
        switch (leave) {
        case SiteLeave::Allowed: return Decision::Go;
        case SiteLeave::Blocked: return Decision::Refuse;
        case SiteLeave::NotAnswered: break;
        }
        return Decision::Wait;
    }

private:
    int m_sinceInput = 0;
};
