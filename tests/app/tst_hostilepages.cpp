// Pages that try to bring the browser down or trap the user: pop-ups written
// into, opened and closed in bursts, windows closed while their dialogs are
// up, endless dialogs, huge titles, page processes that die, and the exit
// after developer tools and clearing. After each, the browser must still
// open a tab and load a page.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/BrowsingData.h"
#include "engine/NotRespondingPanel.h"
#include "engine/ScriptDialogPanel.h"
#include "engine/StoppedPagePanel.h"
#include "engine/TPopupWindow.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVPage.h"
#include "engine/TWVWindowParent.h"
#include "frame/CertificateExceptions.h"
#include "frame/TFrameChild.h"
#include "look/AddressBox.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"
#include "support/BrowserFixture.h"
#include "support/HostilePages.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <csignal>
#include <sys/types.h>

namespace {

QStringList capturedWarnings;

void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings << message;
}

QWidget *hostOf(TBrowserTab *tab)
{
    return tab->FBrowserFrame->WVWindowParent1;
}

ScriptDialogPanel *visibleDialog(QWidget *host)
{
    if (!host)
        return nullptr;
    // Shown, even in a tab that is not the current one.
    for (ScriptDialogPanel *panel : host->findChildren<ScriptDialogPanel *>())
        if (!panel->isHidden())
            return panel;
    return nullptr;
}

QMessageBox *visibleMessageBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class TestHostilePages : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    QUrl url(const QString &path) const { return fx->server.url(path); }
    // The same server under another site's name: its pages get a page
    // process of their own.
    QUrl otherSite(const QString &path) const
    {
        QUrl address = url(path);
        address.setHost(QStringLiteral("localhost"));
        return address;
    }
    TfrmParent *w() const { return fx->window(); }

    // Opens a tab at `address` in the window and waits for it to load.
    TBrowserTab *openTab(const QUrl &address)
    {
        const int before = w()->tabCount();
        w()->newTab(address.toString());
        if (!fx->waitForTabs(before + 1))
            return nullptr;
        TBrowserTab *tab = w()->tabAt(w()->tabCount() - 1);
        return waitForShown(tab, address) ? tab : nullptr;
    }

    // The tab shows `address`: its document is there (the address box and
    // the view's address already say so while the navigation is held).
    bool waitForShown(TBrowserTab *tab, const QUrl &address)
    {
        return fx->waitForLoaded(tab, address)
               && waitUntil([&] {
                      return tab->FBrowser->view()->history()->currentItem().url() == address
                             && !tab->FBrowser->IsNavigating();
                  });
    }

    int indexOf(TBrowserTab *tab) const
    {
        for (int i = 0; i < w()->tabCount(); ++i)
            if (w()->tabAt(i) == tab)
                return i;
        return -1;
    }

    // The browser still opens a tab and loads a page in it. The page is of
    // another site than the hostile ones: pages of one site share a process,
    // and a page's dialog holds all of that process's pages.
    bool browserResponds()
    {
        TBrowserTab *tab = openTab(otherSite("/hostile/plain.html?responds"));
        if (!tab)
            return false;
        w()->closeTab(indexOf(tab));
        return true;
    }

    void closeEverythingButTheFirstTab()
    {
        for (TPopupWindow *popup : TPopupWindow::openWindows())
            popup->close();
        while (w()->tabCount() > 1)
            w()->closeTab(w()->tabCount() - 1);
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        addHostilePages(fx->server);
        QVERIFY(fx->openWindowOn(url("/hostile/plain.html")));
    }
    void cleanup()
    {
        ScriptDialogPanel::setShownObserverForTesting({});
        if (!fx)
            return;
        setPrompter(&fx->prompts);
        if (w())
            closeEverythingButTheFirstTab();
    }
    void cleanupTestCase() { fx.reset(); }

    void everyHostilePageLeavesTheBrowserWorking_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("twenty pop-ups opened and closed") << "/hostile/popup-burst.html";
        QTest::newRow("windows closing themselves") << "/hostile/open-self-closing.html";
        QTest::newRow("1 MB title, 20,000 pushState") << "/hostile/huge-title.html";
        QTest::newRow("question before leaving") << "/hostile/beforeunload.html";
    }
    void everyHostilePageLeavesTheBrowserWorking()
    {
        QFETCH(QString, path);
        // A page's dialog that nothing else ends is dismissed after a while,
        // and the test fails instead of waiting for ever.
        bool leftOpen = false;
        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *panel) {
            QTimer::singleShot(8000, panel, [&leftOpen, panel] {
                leftOpen = true;
                panel->dismiss();
            });
        });
        w()->newTab(url(path).toString());
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *tab = w()->tabAt(1);
        QVERIFY(waitUntil([tab] {
            return tab->FBrowser->page() && tab->FBrowser->page()->title() == "done";
        }));
        QTest::qWait(300); // whatever it set off has run
        QVERIFY(!leftOpen);
        QVERIFY(browserResponds());
        w()->closeTab(indexOf(tab));
        QVERIFY(browserResponds());
    }

    void blankPopupsWrittenIntoShowWhatWasWritten()
    {
        w()->newTab(url("/hostile/blank-popup-write.html").toString());
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *tab = w()->tabAt(1);
        QSet<QString> written;
        QVERIFY(waitUntil([&] {
            for (TPopupWindow *popup : TPopupWindow::openWindows())
                if (popup->page() && popup->page()->title().startsWith("written "))
                    written.insert(popup->page()->title());
            return tab->FBrowser->page()->title() == "done";
        }, 30000));
        QCOMPARE(written.size(), 10);
        QVERIFY(browserResponds());
    }

    void aTabClosedWhileItsRealDialogIsOpenGoesOnceTheDialogReturns()
    {
        setPrompter(nullptr); // the real message box
        TBrowserTab *tab = openTab(url("/hostile/plain.html?dialog"));
        QVERIFY(tab);
        QPointer<TBrowserTab> guarded(tab);
        bool closedDuringDialog = false;
        QTimer::singleShot(300, this, [&] {
            QVERIFY(visibleMessageBox());
            w()->closeTab(indexOf(guarded));
            closedDuringDialog = true;
        });
        const PromptAnswer answer = prompter().message(tab->FBrowserFrame, MessageKind::Question,
                                                       "Tarvolo", "Still there?");
        QVERIFY(closedDuringDialog);
        QCOMPARE(answer, PromptAnswer::Cancel); // dismissed, not answered
        QVERIFY(guarded);                       // the caller still runs on it
        QCOMPARE(indexOf(guarded), -1);
        QVERIFY(waitUntil([&] { return guarded.isNull(); }));
        QVERIFY(browserResponds());
    }

    void openerClosesWhatItOpenedWhileACertificateQuestionIsUp_data()
    {
        QTest::addColumn<bool>("asPopup");
        QTest::newRow("tab") << false;
        QTest::newRow("pop-up") << true;
    }
    void openerClosesWhatItOpenedWhileACertificateQuestionIsUp()
    {
        QFETCH(bool, asPopup);
        TestHttpServer tls(TestHttpServer::Transport::Tls);
        if (!tls.isListening())
            QSKIP("no TLS server (openssl missing)");
        tls.route("/secure.html", HttpResponse::page("Secure"));
        CertificateExceptions::ofThisRun().clear();
        setPrompter(nullptr);
        TBrowserTab *opener = openTab(url("/hostile/plain.html?opener"));
        QVERIFY(opener);
        const QString target = tls.url("/secure.html").toString()
                               + (asPopup ? QStringLiteral("?tarvolocalc.html") : QString());
        // The question runs a loop of its own: the opener's close is sent from
        // inside it, by a timer, as the page's own timer would.
        bool asked = false;
        QPointer<QMessageBox> box;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (asked || !(box = visibleMessageBox()))
                return;
            asked = true;
            opener->FBrowser->page()->runJavaScript("window.__w.close()");
        });
        watch.start(50);
        const int tabsBefore = w()->tabCount();
        opener->FBrowser->page()->runJavaScript(
            QStringLiteral("window.__w = window.open('%1')").arg(target));
        QVERIFY(waitUntil([&] { return asked && box.isNull(); }));
        watch.stop();
        if (asPopup)
            QVERIFY(waitUntil([] { return TPopupWindow::openWindows().isEmpty(); }));
        else
            QVERIFY(waitUntil([&] { return w()->tabCount() == tabsBefore; }));
        QCOMPARE(tls.requestCount("/secure.html"), 0);
        QVERIFY(browserResponds());
    }

    // A page's dialog runs a loop of its own: the test answers it from inside
    // that loop, through the observer, as a user would.
    void pageDialogsBelongToTheirTab()
    {
        TBrowserTab *looping = openTab(url("/hostile/plain.html?before-loop"));
        QVERIFY(looping);
        int shown = 0;
        bool firstOffersStop = true, secondOffersStop = false, windowWorkedMeanwhile = false;
        const int tabsBefore = w()->tabCount();
        const QUrl elsewhere = otherSite("/hostile/plain.html?meanwhile");
        QString secondMessage;
        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *panel) {
            ++shown;
            auto *stop = panel->findChild<QCheckBox *>("scriptDialogStop");
            if (shown == 1) {
                // The window works while the dialog is up: another tab opens
                // (the engine itself waits for the answer, so its page loads
                // once the dialog is gone).
                firstOffersStop = stop != nullptr;
                w()->newTab(elsewhere.toString());
                windowWorkedMeanwhile = waitUntil([&] { return w()->tabCount() == tabsBefore + 1; }, 5000);
                w()->activateTab(indexOf(looping));
                windowWorkedMeanwhile = windowWorkedMeanwhile && w()->activeTab() == looping;
                panel->accept();
            } else if (shown == 2) {
                secondOffersStop = stop != nullptr;
                secondMessage = panel->findChild<QLabel *>("scriptDialogMessage")->text();
                if (stop)
                    stop->setChecked(true);
                panel->accept();
            } else {
                panel->dismiss();
            }
        });
        looping->FBrowser->Navigate(url("/hostile/alert-loop.html"));
        QVERIFY(waitUntil([&] { return shown >= 2; }));
        QTest::qWait(500);
        QVERIFY(windowWorkedMeanwhile);
        QVERIFY(fx->waitForLoaded(w()->tabAt(tabsBefore), elsewhere));
        QVERIFY(!firstOffersStop);
        QVERIFY(secondOffersStop);
        QVERIFY(secondMessage.startsWith("again "));
        QCOMPARE(shown, 2); // stopped: no third dialog
        auto *page = qobject_cast<TWVPage *>(looping->FBrowser->page());
        QVERIFY(page && page->dialogsStopped());

        // Navigating away dismisses the dialog that is up, and the page that
        // asks again at once gets no new one before the next page is there.
        TBrowserTab *trapping = openTab(url("/hostile/plain.html?before-alert"));
        QVERIFY(trapping);
        bool dismissedByNavigation = false, askedAgain = false;
        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *panel) {
            if (dismissedByNavigation) {
                askedAgain = true;
                panel->dismiss();
                return;
            }
            trapping->FBrowserFrame->edtAddress->setText(url("/hostile/plain.html").toString());
            trapping->FBrowserFrame->go();
            dismissedByNavigation = !visibleDialog(hostOf(trapping));
        });
        trapping->FBrowser->Navigate(url("/hostile/alert-loop.html"));
        QVERIFY(fx->waitForLoaded(trapping, url("/hostile/plain.html")));
        QVERIFY(dismissedByNavigation);
        QVERIFY(!askedAgain);

        // The next page's own dialogs are shown again (of another origin even
        // while the page is still being left).
        bool shownOnArrival = false;
        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *panel) {
            shownOnArrival = true;
            panel->accept();
        });
        trapping->FBrowserFrame->edtAddress->setText(otherSite("/hostile/alert-on-load.html").toString());
        trapping->FBrowserFrame->go();
        QVERIFY(waitUntil([&] { return shownOnArrival; }));
    }

    void aTabTrappedInAnAlertLoopCanBeClosed()
    {
        TBrowserTab *tab = openTab(url("/hostile/plain.html?trap"));
        QVERIFY(tab);
        QPointer<TBrowserTab> guarded(tab);
        int tabsBefore = 0, tabsAfter = 0;
        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *) {
            if (!guarded || indexOf(guarded) < 0)
                return; // closing already: this one is dismissed with it
            tabsBefore = w()->tabCount();
            w()->closeTab(indexOf(guarded));
            tabsAfter = w()->tabCount();
        });
        tab->FBrowser->Navigate(url("/hostile/alert-loop.html"));
        QVERIFY(waitUntil([&] { return guarded.isNull(); }));
        QCOMPARE(tabsAfter, tabsBefore - 1);
        QVERIFY(browserResponds());
    }

    // One page looping in script holds nothing but its own tab: pages of
    // another site and of its own site load in other tabs, an address of
    // another site typed into its tab loads, and one of its own site (which
    // would need the stuck process) offers "Stop the page", after which it
    // loads too.
    void aLoopingPageHoldsNoOtherTabAndCanBeStopped()
    {
        TBrowserTab *stuck = openTab(url("/hostile/loop-forever.html"));
        QVERIFY(stuck);
        const qint64 stuckPid = stuck->FBrowser->page()->renderProcessPid();
        QTest::qWait(300); // the loop has begun

        TBrowserTab *foreign = openTab(otherSite("/hostile/plain.html?beside-loop"));
        QVERIFY(foreign);
        TBrowserTab *sameSite = openTab(url("/hostile/plain.html?beside-loop"));
        QVERIFY(sameSite);
        QVERIFY(sameSite->FBrowser->page()->renderProcessPid() != stuckPid);

        // Back in the stuck tab, the page has not answered for seconds.
        w()->activateTab(indexOf(stuck));
        QVERIFY(waitUntil([&] { return NotRespondingPanel::shownOver(hostOf(stuck)); }));
        NotRespondingPanel *panel = NotRespondingPanel::shownOver(hostOf(stuck));
        QVERIFY(panel->stopButton()->isDefault());
        panel->waitButton()->click();
        QVERIFY(waitUntil([&] { return !NotRespondingPanel::shownOver(hostOf(stuck)); }));

        // An address of its own site: the panel, and Enter stops the page.
        stuck->FBrowser->Navigate(url("/hostile/plain.html?after-stop"));
        QVERIFY(waitUntil([&] { return NotRespondingPanel::shownOver(hostOf(stuck)); }));
        panel = NotRespondingPanel::shownOver(hostOf(stuck));
        QVERIFY(waitUntil([&] { return panel->window()->focusWidget() == panel->stopButton(); }));
        QTest::keyClick(panel->stopButton(), Qt::Key_Return);
        QVERIFY(waitForShown(stuck, url("/hostile/plain.html?after-stop")));
        QVERIFY(stuck->FBrowser->page()->renderProcessPid() != stuckPid);

        // Looping again: an address of another site goes through at once.
        stuck->FBrowser->Navigate(url("/hostile/loop-forever.html?again"));
        QVERIFY(waitForShown(stuck, url("/hostile/loop-forever.html?again")));
        QTest::qWait(300);
        stuck->FBrowser->Navigate(otherSite("/hostile/plain.html?left-loop"));
        QVERIFY(waitForShown(stuck, otherSite("/hostile/plain.html?left-loop")));
        QVERIFY(browserResponds());
    }

    // Unload handlers that busy-wait hold a navigation of the same site (it
    // needs their process) for about a second, then the process is ended;
    // a tab with such a page closes at once.
    void busyUnloadHandlersHoldANavigationOnlyBriefly()
    {
        TBrowserTab *tab = openTab(url("/hostile/busy-unload.html"));
        QVERIFY(tab);
        const qint64 pid = tab->FBrowser->page()->renderProcessPid();
        QElapsedTimer clock;
        clock.start();
        tab->FBrowser->Navigate(url("/hostile/plain.html?after-unload"));
        QVERIFY(waitForShown(tab, url("/hostile/plain.html?after-unload")));
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(tab->FBrowser->page()->renderProcessPid() != pid);

        TBrowserTab *closing = openTab(url("/hostile/busy-unload.html?close"));
        QVERIFY(closing);
        QPointer<TBrowserTab> guarded(closing);
        const int tabsBefore = w()->tabCount();
        w()->closeTab(indexOf(closing));
        QCOMPARE(w()->tabCount(), tabsBefore - 1);
        QVERIFY(browserResponds());
    }

    // An endless alert loop: alerts need no answer, so the page never holds
    // the engine; other tabs load meanwhile, and addresses typed into its
    // tab, of its own site and of another, load.
    void anAlertLoopHoldsNeitherOtherTabsNorItsOwn()
    {
        int shown = 0;
        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *) { ++shown; });
        TBrowserTab *looping = openTab(url("/hostile/plain.html?before-alerts"));
        QVERIFY(looping);
        looping->FBrowser->Navigate(url("/hostile/alert-loop.html"));
        QVERIFY(waitUntil([&] { return shown >= 1; }));
        QVERIFY(openTab(otherSite("/hostile/plain.html?beside-alerts")));
        QVERIFY(openTab(url("/hostile/plain.html?beside-alerts")));
        looping->FBrowser->Navigate(url("/hostile/plain.html?left-alerts"));
        QVERIFY(waitForShown(looping, url("/hostile/plain.html?left-alerts")));
        looping->FBrowser->Navigate(url("/hostile/alert-loop.html?again"));
        QVERIFY(waitUntil([&] { return visibleDialog(hostOf(looping)); }));
        looping->FBrowser->Navigate(otherSite("/hostile/plain.html?left-alerts"));
        QVERIFY(waitForShown(looping, otherSite("/hostile/plain.html?left-alerts")));
        QVERIFY(browserResponds());
    }

    // A question of a tab in the back is answered Cancel at once instead of
    // holding the engine until the user comes by; in the front tab, the
    // user's act elsewhere answers it Cancel.
    void questionsNobodyLooksAtHoldNothing()
    {
        fx->server.route("/hostile/confirm-later.html", HttpResponse::html(
            "<!DOCTYPE html><title>start</title><script>setTimeout(() => {"
            "document.title = 'answered ' + confirm('Really?'); }, 3000);</script>"));
        // Should the question come while its tab is still in front, it is
        // answered here instead of waiting for ever, and the test fails.
        bool askedInFront = false;
        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *panel) {
            if (panel->findChild<QLabel *>("scriptDialogNote"))
                return; // the note of a question answered in the back
            askedInFront = true;
            panel->dismiss();
        });
        TBrowserTab *asking = openTab(url("/hostile/confirm-later.html"));
        QVERIFY(asking);
        TBrowserTab *front = openTab(otherSite("/hostile/plain.html?in-front"));
        QVERIFY(front && w()->activeTab() == front);
        QVERIFY(waitUntil([&] { return asking->FBrowser->DocumentTitle() == "answered false"; }));
        QVERIFY(!askedInFront);
        QVERIFY(visibleDialog(hostOf(asking))); // what was asked is shown, for when the user comes

        ScriptDialogPanel::setShownObserverForTesting([&](ScriptDialogPanel *) {
            // The user clicks the address box while the question is up.
            QTest::mouseClick(front->FBrowserFrame->edtAddress, Qt::LeftButton);
        });
        front->FBrowser->Navigate(url("/hostile/confirm-later.html?front"));
        QVERIFY(waitUntil([&] { return front->FBrowser->DocumentTitle() == "answered false"; }));
        QVERIFY(browserResponds());
    }

    void openerClosedAtEveryPointOfItsNewWindowRequest()
    {
        // The request's handlers let pending events run while the engine
        // waits for them; a close of the asking tab that runs at such a point
        // waits until the request has returned.
        bool untouched = false;
        int n = 1;
        for (; n <= 40 && !untouched; ++n) {
            TBrowserTab *opener = openTab(url("/hostile/plain.html?opener"));
            QVERIFY(opener);
            QPointer<TBrowserTab> guarded(opener);
            bool asked = false;
            bool closed = false;
            int seen = 0;
            connect(opener->FBrowser, &TWVBrowser::NewWindowRequested, this,
                    [&](TWVNewWindowRequest &) { asked = true; }, Qt::DirectConnection);
            setDispatchObserverForTesting([&] {
                if (!asked || closed || !guarded || ++seen < n)
                    return;
                closed = true;
                w()->closeTab(indexOf(guarded));
            });
            const int before = w()->tabCount();
            evaluateScript(opener, "window.open('/hostile/plain.html?opened'); 1");
            QVERIFY(waitUntil([&] { return asked; }));
            QTest::qWait(300);
            setDispatchObserverForTesting({});
            untouched = !closed;
            if (closed)
                QVERIFY2(waitUntil([&] { return guarded.isNull(); }),
                         qPrintable(QString("closed at dispatch point %1").arg(n)));
            QVERIFY(w()->tabCount() >= before - 1);
            QVERIFY(browserResponds());
            closeEverythingButTheFirstTab();
        }
        QVERIFY2(untouched, "more dispatch points than the test allows for");
        QVERIFY(n > 2);
    }

    // Each tab the user opens is a browsing instance of its own, with strict
    // site isolation: a dead (or stuck) process costs only its own tab, also
    // among tabs of one site.
    void eachTabGetsItsOwnProcessAndADeadProcessShowsTheStoppedPage()
    {
        const QUrl other = otherSite("/hostile/plain.html?other-site");
        TBrowserTab *first = openTab(url("/hostile/plain.html?one"));
        TBrowserTab *second = openTab(url("/hostile/plain.html?two"));
        TBrowserTab *foreign = openTab(other);
        QVERIFY(first && second && foreign);
        const qint64 pid = first->FBrowser->page()->renderProcessPid();
        QVERIFY(pid > 0);
        QVERIFY(foreign->FBrowser->page()->renderProcessPid() != pid);
        QVERIFY(second->FBrowser->page()->renderProcessPid() != pid);

        const QString shownAddress = first->FEditAddress->text();
        ::kill(pid_t(pid), SIGKILL);
        auto stoppedIn = [](TBrowserTab *tab) {
            auto *panel = hostOf(tab)->findChild<StoppedPagePanel *>();
            return panel && !panel->isHidden() ? panel : nullptr;
        };
        QVERIFY(waitUntil([&] { return stoppedIn(first); }));
        QTest::qWait(200); // every tab of the process has heard of it
        QVERIFY(!stoppedIn(second));
        QVERIFY(!stoppedIn(foreign));
        QCOMPARE(stoppedIn(first)->findChild<QLabel *>("stoppedCount")->text(), StoppedPagePanel::tabsText(1));
        QCOMPARE(stoppedIn(first)->findChild<QLabel *>("stoppedAddress")->text(),
                 url("/hostile/plain.html?one").toString());
        QCOMPARE(first->FEditAddress->text(), shownAddress);

        stoppedIn(first)->findChild<QPushButton *>("stoppedReload")->click();
        QVERIFY(waitUntil([&] { return !stoppedIn(first); }));
        QVERIFY(fx->waitForLoaded(first, url("/hostile/plain.html?one")));
        QVERIFY(first->FBrowser->page()->renderProcessPid() > 0);
        QVERIFY(browserResponds());
    }

    void exitAfterDeveloperToolsAndClearingIsClean()
    {
        TBrowserTab *tab = w()->activeTab();
        tab->FBrowserFrame->DeveloperTools1Click();
        bool cleared = false;
        clearDataForOrigin(tab->FBrowser, originOf(url("/").toString()),
                           [&](bool) { cleared = true; });
        QVERIFY(waitUntil([&] { return cleared; }));
        capturedWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
        fx.reset();
        qInstallMessageHandler(previous);
        const QStringList left = capturedWarnings.filter("still not deleted");
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
    }
};

TARVOLO_TEST_MAIN(TestHostilePages)
#include "tst_hostilepages.moc"
