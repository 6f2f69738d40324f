#include "dialogs/ClearingPlan.h"

#include <array>

namespace {

struct Request
{
    BrowsingDataKind kind;
    const char *refusal;
};

struct KindRow
{
    bool DeleteHistoryChoices::*ticked;
    const char *caption;
    bool deleteCookiesFirst;
    std::array<Request, 2> requests;
    int requestCount;
};

const char *const COOKIES_REFUSED = "Tarvolo could not clear Cookies.";

// In the order the kinds are cleared.
const std::array<KindRow, 7> ROWS{{
    {&DeleteHistoryChoices::cookies, "Cookies and other site data", true,
     {{{BrowsingDataKind::Cookies, COOKIES_REFUSED}}}, 1},
    {&DeleteHistoryChoices::browsingHistory, "Browsing History", false,
     {{{BrowsingDataKind::BrowsingHistory, "Tarvolo could not clear Browsing History."}}}, 1},
    {&DeleteHistoryChoices::downloadHistory, "Download History", false,
     {{{BrowsingDataKind::DownloadHistory, "Tarvolo could not clear Download History."}}}, 1},
    {&DeleteHistoryChoices::images, "Cached Images and Files", false,
     {{{BrowsingDataKind::HttpCache, "Tarvolo could not clear Cache Storage."},
       {BrowsingDataKind::SiteStorage, "Tarvolo could not clear Local Storage."}}}, 2},
    {&DeleteHistoryChoices::passwords, "Passwords and other Sign-in data", false,
     {{{BrowsingDataKind::Passwords, "Tarvolo could not clear Password Data."}}}, 1},
    {&DeleteHistoryChoices::autofillData, "Autofill data", false,
     {{{BrowsingDataKind::Autofill, "Tarvolo could not clear Autofill Data."}}}, 1},
    {&DeleteHistoryChoices::siteSettings, "Site Settings", false,
     {{{BrowsingDataKind::SiteSettings, "Tarvolo could not clear Site Setting Data."}}}, 1},
}};

} // namespace

ClearingRun clearSelectedKinds(const DeleteHistoryChoices &choices, ClearingMode mode,
                               ClearingEngine &engine, const std::function<void(const QString &)> &tell)
{
    ClearingRun run;
    auto refused = [&](const char *message) {
        run.refusals << QString::fromUtf8(message);
        if (tell)
            tell(run.refusals.last());
    };
    for (size_t i = 0; i < ROWS.size(); ++i) {
        const KindRow &row = ROWS[i];
        const bool ticked = choices.*row.ticked;
        if (ticked) {
            if (row.deleteCookiesFirst && !engine.deleteAllCookies() && mode == ClearingMode::OnClose)
                refused(COOKIES_REFUSED);
            bool nothingStored = false;
            for (int r = 0; r < row.requestCount; ++r) {
                const ClearRequest result = engine.clear(row.requests[size_t(r)].kind);
                if (result == ClearRequest::Refused)
                    refused(row.requests[size_t(r)].refusal);
                nothingStored = nothingStored || result == ClearRequest::NothingStored;
            }
            if (nothingStored)
                run.nothingStored << QString::fromUtf8(row.caption);
        }
        const bool last = i + 1 == ROWS.size();
        if (!last && (mode == ClearingMode::Dialog || ticked))
            engine.pause(CLEARING_PAUSE_MS);
    }
    return run;
}

QStringList clearDataCaptions()
{
    return {QStringLiteral("Browsing History"),
            QStringLiteral("Download History"),
            QStringLiteral("Cookies and other site data"),
            QStringLiteral("Cached Images and Files"),
            QStringLiteral("Passwords and other Sign-in data"),
            QStringLiteral("Autofill data"),
            QStringLiteral("Site Settings")};
}
