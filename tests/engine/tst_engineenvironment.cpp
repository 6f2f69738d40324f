// The engine environment: where it keeps its data, how the engine-wide
// options reach it, and that server certificates are checked.
#include "settings/SettingsRecord.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/EngineBootstrap.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "platform/IniFile.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The direct children of this process that the engine started as `type`.
int childProcessesOfType(const QByteArray &type)
{
    int count = 0;
    const QByteArray parent = QByteArray::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, never ") ".
        // The engine's processes rewrite their command line as one line.
        const QByteArray fields = stat.readAll();
        const QList<QByteArray> afterName = fields.mid(fields.lastIndexOf(") ") + 2).split(' ');
        if (afterName.size() > 1 && afterName.at(1) == parent
            && cmdline.readAll().replace('\0', ' ').split(' ').contains("--type=" + type))
            ++count;
    }
    return count;
}

} // namespace

class TestEngineEnvironment : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<BrowserFixture>();
        fx->server.route("/a.html", HttpResponse::page("Page A"));
    }
    void cleanupTestCase() { fx.reset(); }

    void optionsFromTheSettingsFileBecomeEngineSwitches()
    {
        // Every option flipped from its default.
        IniFile ini(settingsFilePath());
        ini.writeBool("General Settings", "MediaAutoPlay", true);
        ini.writeBool("General Settings", "EnableGPU", false);
        ini.writeBool("General Settings", "MuteAudio", true);
        ini.writeBool("General Settings", "DisableWebSecurity", true);
        ini.writeBool("General Settings", "AllowInsecureLocalhost", false);
        ini.writeBool("General Settings", "DisableBackgroundNetworking", false);
        ini.writeBool("General Settings", "EnableTrackingPrevention", false);
        ini.writeBool("Security Settings", "SmartScreen", false);
        const EngineOptions o = readEngineOptions(settingsFilePath());
        QVERIFY(o.mediaAutoPlay && o.muteAudio && o.disableWebSecurity);
        QVERIFY(!o.enableGPU && !o.allowInsecureLocalhost && !o.disableBackgroundNetworking);
        QVERIFY(!o.enableTrackingPrevention && !o.smartScreen);

        const QByteArray saved = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "");
        prepareEngineBeforeApplication(engineSwitches(o, false));
        const QString flags = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved);
        QVERIFY(flags.contains("--disable-gpu"));
        QVERIFY(flags.contains("--disable-web-security"));
        QVERIFY(!flags.contains("--allow-insecure-localhost"));
        QVERIFY(!flags.contains("--disable-background-networking"));
        QVERIFY(flags.contains("--blink-settings=preferredColorScheme=1"));
        // Strict isolation; one process per site would put the sites the
        // engine does not isolate into one process.
        QVERIFY(flags.contains("--site-per-process"));
        QVERIFY(!flags.contains("--process-per-site"));
        QVERIFY(flags.contains("--disable-features=SpareRendererForSitePerProcess"));
        // A cap on page processes would put sites together again.
        QVERIFY(!flags.contains("--renderer-process-limit"));
    }

    void theGraphicsProcessorCompositesOnlyWhenAllowedAndPresent()
    {
        QCOMPARE(chooseCompositing(true, true), Compositing::Gpu);
        QCOMPARE(chooseCompositing(true, false), Compositing::Software);
        QCOMPARE(chooseCompositing(false, true), Compositing::Software);
        QCOMPARE(chooseCompositing(false, false), Compositing::Software);

        // Only a render node tells of a usable processor; a display-only
        // card ("card0") or no DRM folder at all does not.
        QTemporaryDir dri;
        QVERIFY(!gpuRenderNodePresent(dri.filePath(QStringLiteral("missing"))));
        QVERIFY(QFile(dri.filePath(QStringLiteral("card0"))).open(QIODevice::WriteOnly));
        QVERIFY(!gpuRenderNodePresent(dri.path()));
        QVERIFY(QFile(dri.filePath(QStringLiteral("renderD128"))).open(QIODevice::WriteOnly));
        QVERIFY(gpuRenderNodePresent(dri.path()));
    }

    void loaderAppliesOptionsToProfileAndPages()
    {
        EngineOptions o;
        o.mediaAutoPlay = true;
        o.muteAudio = true;
        fx->loader = new TWVLoader;
        GlobalWebView2Loader = fx->loader;
        fx->loader->UserDataFolder = fx->exeDir.filePath("Tarvolo Cache");
        fx->loader->Options = o;
        // The download folder saved in an earlier run holds from the start,
        // for private tabs too, whose profile is made later.
        const QString downloads = fx->exeDir.filePath("Saved downloads");
        QVERIFY(QDir().mkpath(downloads));
        IniFile(settingsFilePath()).writeString("General Settings", "DefaultDownloadFolder", downloads);
        QVERIFY(fx->startEngine());
        QWebEngineProfile *profile = fx->loader->profile();
        QCOMPARE(profile->persistentStoragePath(), fx->exeDir.filePath("Tarvolo Cache"));
        QVERIFY(!profile->isOffTheRecord());
        QCOMPARE(profile->downloadPath(), downloads);
        QVERIFY(fx->loader->privateProfile()->isOffTheRecord());
        QCOMPARE(fx->loader->privateProfile()->downloadPath(), downloads);
        QVERIFY(!profile->settings()->testAttribute(QWebEngineSettings::PlaybackRequiresUserGesture));

        TfrmParent *w = fx->openMainWindow({fx->server.url("/a.html").toString()});
        QVERIFY(fx->waitForTabs(1));
        QVERIFY(w->activeTab()->FBrowser->page()->isAudioMuted());
        QCOMPARE(w->activeTab()->FBrowser->page()->profile(), profile);
    }

    void pagesComeFromTheOnlyZygote()
    {
        // The page of the last case has loaded: its process was forked, and
        // the engine started every zygote it keeps. Only the sandboxed one
        // may be there; the unsandboxed one would hold 50 MiB for nothing.
        TfrmParent *w = fx->openMainWindow({fx->server.url("/a.html").toString()});
        QVERIFY(fx->waitForTabs(1));
        QVERIFY(fx->waitForLoaded(w->activeTab(), fx->server.url("/a.html")));
        QCOMPARE(childProcessesOfType("zygote"), 1);
    }

    void privateModeTabsUseTheOffTheRecordProfile()
    {
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        w->FPrivateMode = true;
        w->createFrame();
        QVERIFY(fx->waitForTabs(2));
        QCOMPARE(w->tabAt(1)->FBrowser->page()->profile(), fx->loader->privateProfile());
        QCOMPARE(w->tabAt(0)->FBrowser->page()->profile(), fx->loader->profile());
    }

    void trackingPreventionRefusesThirdPartyCookies()
    {
        QVERIFY(acceptCookieWithTrackingPrevention(false));
        QVERIFY(!acceptCookieWithTrackingPrevention(true));
    }

    void zoomOutsideTheRangeIsIgnored()
    {
        TfrmParent *w = fx->openMainWindow({});
        QVERIFY(fx->waitForTabs(1));
        TWVBrowser *b = w->activeTab()->FBrowser;
        QVERIFY(b->SetZoomPercent(150));
        QCOMPARE(qRound(b->ZoomPercent()), 150);
        QVERIFY(!b->SetZoomPercent(24));
        QVERIFY(!b->SetZoomPercent(501));
        QCOMPARE(qRound(b->ZoomPercent()), 150);
        QVERIFY(b->SetZoomPercent(25));
        QVERIFY(b->SetZoomPercent(500));
    }

    void certificateErrorsShowTheEnginesRefusal()
    {
        TestHttpServer tls(TestHttpServer::Transport::Tls);
        if (!tls.isListening())
            QSKIP("no TLS server (openssl missing)");
        tls.route("/secure.html", HttpResponse::page("Secure"));
        TfrmParent *w = fx->openMainWindow({tls.url("/secure.html").toString()});
        QVERIFY(fx->waitForTabs(1));
        TWVBrowser *b = w->activeTab()->FBrowser;
        QSignalSpy done(b, &TWVBrowser::NavigationCompleted);
        QVERIFY(waitUntil([&] {
            for (const auto &args : done)
                if (args.at(1).toUrl() == tls.url("/secure.html"))
                    return true;
            return false;
        }));
        for (const auto &args : done)
            if (args.at(1).toUrl() == tls.url("/secure.html"))
                QVERIFY(!args.at(0).toBool());
        QCOMPARE(tls.requestCount("/secure.html"), 0);
    }
};

TARVOLO_TEST_MAIN(TestEngineEnvironment)
#include "tst_engineenvironment.moc"
