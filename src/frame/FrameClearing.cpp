// The frame's clearing commands: all cookies, one origin's data and
// everything at once, each on this frame's engine.
#include "frame/TFrameChild.h"

#include "app/ToolWindows.h"
#include "dialogs/BrowserClearing.h"
#include "engine/BrowsingData.h"
#include "platform/Prompt.h"

#include <QPointer>

void TFrameChild::DeleteAllCookies1Click()
{
    QPointer<TFrameChild> self(this);
    if (!confirm(QStringLiteral("Delete All Cookies?\r\n\r\nYou may be [Logged Out] of some online accounts."), this)
        || !self)
        return;
    if (deleteAllCookies(WVBrowser1))
        showMessage(QStringLiteral("All Tarvolo Cookies Have Been Deleted."), MessageKind::Information, this);
    else
        showMessage(QStringLiteral("Tarvolo Cookies Could Not Be Deleted."), MessageKind::Error, this);
}

void TFrameChild::ClearDomainData1Click()
{
    if (toolWindows().showDomainData)
        toolWindows().showDomainData();
}

void TFrameChild::ClearBrowsingHistory1Click()
{
    QPointer<TFrameChild> self(this);
    if (!confirm(QStringLiteral("Clear All Browser Data?"), this) || !self)
        return;
    if (clearBrowsingDataAll(WVBrowser1, [](bool ok) { browsingDataClearCompleted(ok); }))
        showMessage(QStringLiteral("Tarvolo Browsing Data Cleared Successfully."), MessageKind::Information, this);
    else
        showMessage(QStringLiteral("Tarvolo could not clear all Browsing Data."), MessageKind::Information, this);
}
