#pragma once

#include "dialogs/ClearingPlan.h"

#include <QPointer>

class TBrowserTab;
class TWVBrowser;

// The engine of one tab as a clearing run drives it. A request the engine
// accepts and later fails is reported by browsingDataClearCompleted.
class TabClearingEngine final : public ClearingEngine
{
public:
    explicit TabClearingEngine(TWVBrowser *browser);
    bool deleteAllCookies() override;
    ClearRequest clear(BrowsingDataKind kind) override;
    void pause(int milliseconds) override; // blocks the main thread, as the clearing asks

private:
    QPointer<TWVBrowser> m_browser;
};

// The end of a clearing the engine finished on its own time: a failure is
// told with a plain message, success says nothing.
void browsingDataClearCompleted(bool ok);

// The browser's close step: clears the kinds ticked in the clear-data
// dialog on the tab's engine, tells refusals, and waits (a few seconds at
// most) for the engine's own work on site storage, since the profile is
// released right after.
void clearHistoryOnClose(const DeleteHistoryChoices &choices, TBrowserTab *tab);
