#pragma once

#include "support/ScriptedPrompter.h"
#include "support/TempExecutableDir.h"
#include "support/TestHttpServer.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QTest>
#include <memory>

// Spins the event loop until `condition` holds or `timeoutMs` passes.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

class QColor;
class TBrowserTab;

// Runs `script` in the tab's page and waits for its result.
QVariant evaluateScript(TBrowserTab *tab, const QString &script);

// A key typed while the tab's page has the focus; waits until the frame has
// seen the press, and with `untilReleaseSeen` the release too.
void pressInPage(TBrowserTab *tab, int key, Qt::KeyboardModifiers modifiers, bool untilReleaseSeen = false);

// A click of the left button in the middle of the page's element with the
// id, as the user makes it: the page sees a trusted click.
void clickInPage(TBrowserTab *tab, const QString &elementId);

class QMenu;
// A menu's captions in order, "-" for a separator.
QStringList menuCaptions(QMenu *menu);

// A small picture of one colour, encoded as `format` ("PNG", "JPEG").
QByteArray encodedImage(const QColor &colour, const char *format);

class TWVLoader;
class TfrmParent;

// The identifiers of the window's tabs, in strip order.
QList<quint32> tabIds(TfrmParent *w);

// Everything an engine test of the main window needs: a temporary executable
// folder, the one engine environment of the process, the local server with
// the maker's site (its pages answered by the browser) and the web search
// engine at "/search-engine" (the page's title names the query), scripted prompts, and recorders for the quit request and
// for launched programs. Create one per test class, in initTestCase.
class BrowserFixture
{
public:
    BrowserFixture();
    ~BrowserFixture();

    TempExecutableDir exeDir;
    TestHttpServer server;
    ScriptedPrompter prompts;
    TWVLoader *loader = nullptr;

    // Starts the engine environment and waits until it is ready.
    bool startEngine();

    // A main window as start-up makes it, shown, with the given arguments.
    // The previous one (if any) is destroyed first.
    TfrmParent *openMainWindow(const QStringList &arguments = {}, bool show = true);
    void destroyMainWindow();
    TfrmParent *window() const { return m_window.get(); }

    // Waits until the window has `count` tabs and every view has finished its set-up.
    bool waitForTabs(int count, int timeoutMs = 20000);
    // Waits until the tab's page has loaded `url` completely (for the maker's
    // pages that the browser answers, the maker's address they stand for).
    bool waitForLoaded(TBrowserTab *tab, const QUrl &url, int timeoutMs = 20000);
    // A main window opened on `url` with its one tab loaded and the frame's
    // own first navigation ended; null when that does not happen in time.
    TBrowserTab *openWindowOn(const QUrl &url);

    static int quitRequests;
    static QList<QPair<QString, QStringList>> launches;

private:
    std::unique_ptr<TfrmParent> m_window;
};
