// Tabs opened and closed while their pages load, open pop-ups and start
// downloads: nothing crashes, and once the window is gone no frame, view or
// page is left alive. TARVOLO_CHURN_CYCLES sets the number of cycles (50 in
// the test suite; the README's reliability section runs 1,000).
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TPopupWindow.h"
#include "engine/TWVDownloads.h"
#include "engine/TWVLoader.h"
#include "support/BrowserFixture.h"
#include "support/HostilePages.h"
#include "support/TestApp.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <cstdio>

// Qt's hooks for debugging tools: called for every QObject made or destroyed.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

enum HookIndex { AddQObject = 3, RemoveQObject = 4 };
using ObjectCallback = void (*)(QObject *);

QMutex liveMutex;
QSet<QObject *> *liveObjects = nullptr;
ObjectCallback previousAdd = nullptr;
ObjectCallback previousRemove = nullptr;

void objectAdded(QObject *object)
{
    {
        QMutexLocker lock(&liveMutex);
        if (liveObjects)
            liveObjects->insert(object);
    }
    if (previousAdd)
        previousAdd(object);
}

void objectRemoved(QObject *object)
{
    {
        QMutexLocker lock(&liveMutex);
        if (liveObjects)
            liveObjects->remove(object);
    }
    if (previousRemove)
        previousRemove(object);
}

// Counts the live objects made since it started, by the classes that make
// up a tab.
class LiveObjects
{
public:
    LiveObjects()
    {
        QMutexLocker lock(&liveMutex);
        liveObjects = new QSet<QObject *>;
        previousAdd = reinterpret_cast<ObjectCallback>(qtHookData[AddQObject]);
        previousRemove = reinterpret_cast<ObjectCallback>(qtHookData[RemoveQObject]);
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&objectAdded);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&objectRemoved);
    }
    ~LiveObjects()
    {
        QMutexLocker lock(&liveMutex);
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(previousAdd);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(previousRemove);
        delete liveObjects;
        liveObjects = nullptr;
    }

    QMap<QString, int> countByClass(const QStringList &classes) const
    {
        QMutexLocker lock(&liveMutex);
        QMap<QString, int> counts;
        for (const QString &name : classes)
            counts[name] = 0;
        for (QObject *object : std::as_const(*liveObjects))
            for (const QString &name : classes)
                if (object->inherits(name.toLatin1().constData()))
                    ++counts[name];
        return counts;
    }
    // Every live object by its class name, for the report.
    QMap<QString, int> countAll() const
    {
        QMutexLocker lock(&liveMutex);
        QMap<QString, int> counts;
        for (QObject *object : std::as_const(*liveObjects))
            ++counts[QString::fromLatin1(object->metaObject()->className())];
        return counts;
    }
    qsizetype total() const
    {
        QMutexLocker lock(&liveMutex);
        return liveObjects->size();
    }
};

const QStringList TAB_CLASSES = {
    QStringLiteral("TBrowserTab"),    QStringLiteral("TFrameChild"),
    QStringLiteral("TWVBrowser"),     QStringLiteral("TWVWindowParent"),
    QStringLiteral("QWebEngineView"), QStringLiteral("QWebEnginePage"),
    QStringLiteral("TPopupWindow"),
};

} // namespace

class TestTabChurn : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;
    QTemporaryDir downloadDir;

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        fx->loader->profile()->setDownloadPath(downloadDir.path());
        HttpResponse file;
        file.body = QByteArray(256 * 1024, 'd');
        file.withHeader("Content-Type", "application/octet-stream");
        file.attachmentFileName = QStringLiteral("churn.bin");
        file.chunkDelayMs = 40;
        fx->server.route("/churn.bin", file);
        HttpResponse slow = HttpResponse::page("Slow part");
        slow.chunkDelayMs = 300;
        fx->server.route("/slow.html", slow);
        fx->server.route("/popup.html", HttpResponse::page("Pop-up"));
        // Pages that keep loading (a slow frame) and meanwhile open an engine
        // pop-up (a blank window with features, written into), open a tab,
        // or start a download; and the hostile pages.
        addHostilePages(fx->server);
        const QByteArray head = "<title>Churn</title><iframe src=\"/slow.html\"></iframe><script>";
        const QByteArray popup = "var p = window.open('', 'p' + Math.random(), 'width=320,height=240');"
                                 "if (p) p.document.write('<title>Pop-up</title>pop-up');";
        fx->server.route("/churn-popup.html", HttpResponse::html(head + popup + "</script>"));
        fx->server.route("/churn-tab.html",
                         HttpResponse::html(head + "window.open('/popup.html');</script>"));
        fx->server.route("/churn-download.html", HttpResponse::html(
            head + "var a = document.createElement('a'); a.href = '/churn.bin';"
                   "a.download = 'churn.bin'; document.documentElement.appendChild(a); a.click();"
                   "</script>"));
    }

    void cleanupTestCase() { fx.reset(); }

    // Qt 6.4 crashed when the page that started a download was gone by the
    // time the request arrived: tabs closed while their downloads start.
    void closingTabsWhileTheirDownloadsStart()
    {
        const QString download = fx->server.url("/churn-download.html").toString();
        TfrmParent *w = fx->openMainWindow({download});
        QVERIFY(fx->waitForTabs(1));
        w->FAskForDownloads = false;
        w->navigateURL = download;
        for (int delayMs = 0; delayMs < 400; delayMs += 20) {
            w->newTab();
            QTest::qWait(delayMs);
            while (w->tabCount() > 1)
                w->closeTab(w->tabCount() - 1);
        }
        QCOMPARE(w->tabCount(), 1);
        fx->destroyMainWindow();
    }

    void openAndCloseTabsWhilePagesWork()
    {
        const int cycles = qEnvironmentVariableIsSet("TARVOLO_CHURN_CYCLES")
            ? qEnvironmentVariableIntValue("TARVOLO_CHURN_CYCLES")
            : 50;
        // A failing run's random start, printed below, replays its choices.
        const quint32 startValue = qEnvironmentVariableIsSet("TARVOLO_CHURN_START")
            ? quint32(qEnvironmentVariable("TARVOLO_CHURN_START").toULong())
            : QRandomGenerator::global()->generate();
        QRandomGenerator random(startValue);
        // Printed first: a run that crashes the browser is replayed too.
        std::printf("churn: random start %u\n", startValue);
        std::fflush(stdout);
        const QStringList pages = {fx->server.url("/churn-popup.html").toString(),
                                   fx->server.url("/churn-tab.html").toString(),
                                   fx->server.url("/churn-download.html").toString(),
                                   fx->server.url("/hostile/blank-popup-write.html").toString(),
                                   fx->server.url("/hostile/popup-burst.html").toString(),
                                   fx->server.url("/hostile/open-self-closing.html").toString(),
                                   fx->server.url("/hostile/huge-title.html").toString()};

        LiveObjects live;
        {
            TfrmParent *w = fx->openMainWindow({pages[0]});
            QVERIFY(fx->waitForTabs(1));
            w->FAskForDownloads = false;
            int opened = 1, popupsSeen = 0, mostTabs = 1, downloadsStarted = 0, tabsByPages = 0;
            const QMetaObject::Connection counting = connect(
                fx->loader->downloads(), &TWVDownloads::downloadStarted, this,
                [&downloadsStarted](quint32) { ++downloadsStarted; });
            const QMetaObject::Connection tabCounting = connect(
                w, &TfrmParent::tabOpened, this, [&tabsByPages](TBrowserTab *) { ++tabsByPages; });
            for (int cycle = 0; cycle < cycles; ++cycle) {
                w->navigateURL = pages[int(random.bounded(int(pages.size())))];
                w->newTab();
                ++opened;
                // Let the new tab get somewhere between nothing and a loaded page.
                QTest::qWait(int(random.bounded(600)));
                popupsSeen = std::max(popupsSeen, int(TPopupWindow::openWindows().size()));
                mostTabs = std::max(mostTabs, w->tabCount());
                // Close tabs at random, oldest ones more often, down to one to three.
                const int keep = 1 + int(random.bounded(3));
                while (w->tabCount() > keep) {
                    const int index = int(random.bounded(w->tabCount()));
                    w->closeTab(index);
                }
                if (random.bounded(3) == 0)
                    for (TPopupWindow *popup : TPopupWindow::openWindows())
                        popup->close();
            }
            disconnect(counting);
            disconnect(tabCounting);
            std::printf("churn: %d cycles (random start %u), %d tabs opened by the test and %d by pages, "
                        "up to %d at once, up to %d pop-up windows at once, %d downloads started\n",
                        cycles, startValue, opened, tabsByPages - (opened - 1), mostTabs, popupsSeen,
                        downloadsStarted);
            fx->destroyMainWindow();
            for (TPopupWindow *popup : TPopupWindow::openWindows())
                delete popup;
        }
        // Let deferred deletions and the engine's last callbacks run.
        waitUntil([&] {
            const QMap<QString, int> counts = live.countByClass(TAB_CLASSES);
            return std::all_of(counts.begin(), counts.end(), [](int n) { return n == 0; });
        }, 15000);
        const QMap<QString, int> counts = live.countByClass(TAB_CLASSES);
        QStringList left;
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            std::printf("churn: live %s after closing: %d\n", qPrintable(it.key()), it.value());
            if (it.value() != 0)
                left << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
        }
        QStringList others;
        const QMap<QString, int> all = live.countAll();
        for (auto it = all.begin(); it != all.end(); ++it)
            others << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        std::printf("churn: objects made during the run and still alive: %lld (%s)\n",
                    static_cast<long long>(live.total()), qPrintable(others.join(QStringLiteral(", "))));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }
};

TARVOLO_TEST_MAIN(TestTabChurn)
#include "tst_tabchurn.moc"
