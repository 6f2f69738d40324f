#include "dialogs/BrowserClearing.h"

#include "app/TBrowserTab.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "platform/Prompt.h"

#include <QThread>

namespace {
constexpr int CLOSE_WAIT_MS = 5000;
}

TabClearingEngine::TabClearingEngine(TWVBrowser *browser)
    : m_browser(browser)
{
}

bool TabClearingEngine::deleteAllCookies()
{
    return m_browser && ::deleteAllCookies(m_browser);
}

ClearRequest TabClearingEngine::clear(BrowsingDataKind kind)
{
    if (!m_browser)
        return ClearRequest::Refused;
    return clearBrowsingData(m_browser, kind, [](bool ok) { browsingDataClearCompleted(ok); });
}

void TabClearingEngine::pause(int milliseconds)
{
    QThread::msleep(ulong(milliseconds));
}

void browsingDataClearCompleted(bool ok)
{
    if (!ok)
        showMessage(QStringLiteral("There was an error clearing Tarvolo browser data"), MessageKind::Plain);
}

void clearHistoryOnClose(const DeleteHistoryChoices &choices, TBrowserTab *tab)
{
    if (!tab || !tab->FBrowser)
        return;
    TabClearingEngine engine(tab->FBrowser);
    clearSelectedKinds(choices, ClearingMode::OnClose, engine,
                       [](const QString &message) { showMessage(message); });
    if (GlobalWebView2Loader)
        for (QWebEngineProfile *profile : {GlobalWebView2Loader->profile(), GlobalWebView2Loader->privateProfileIfMade()})
            if (profile)
                waitForPendingClearing(profile, CLOSE_WAIT_MS);
}
