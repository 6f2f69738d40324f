#include "engine/EngineBootstrap.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>
#include <QWebEngineUrlScheme>

#include "engine/SpellCheck.h"

#include <algorithm>
#include <utility>

QStringList engineSwitches(const EngineOptions &options, bool darkMode)
{
    QStringList s;
    if (!options.enableGPU)
        s << QStringLiteral("--disable-gpu");
    if (options.disableBackgroundNetworking)
        s << QStringLiteral("--disable-background-networking");
    if (options.disableWebSecurity)
        s << QStringLiteral("--disable-web-security");
    if (options.allowInsecureLocalhost)
        s << QStringLiteral("--allow-insecure-localhost");
    s << QStringLiteral("--blink-settings=preferredColorScheme=%1").arg(darkMode ? 0 : 1);
    s << processModelSwitches();
    return s;
}

QStringList processModelSwitches()
{
    // Strict site isolation: every site, also in a frame, gets a process of
    // its own, and each tab the user opens is a browsing instance with
    // processes of its own (there is no limit on their number), so one
    // stuck or crashed page costs one tab. Sharing one process per site
    // (--process-per-site) is not used: for every site the engine did not
    // isolate it put all of them into the process of the first, and one
    // page looping in script held the navigations of every tab.
    // The engine would keep one more page process started in advance for
    // the next navigation: 50 MiB of memory for a few tens of
    // milliseconds once in a while.
    // The engine also keeps a second, unsandboxed zygote to fork helper
    // processes that run without a sandbox. Here the network service and
    // the compositor run inside the browser process, so it forks nothing
    // most runs and holds 50 MiB (15 MiB proportional) for it; the rare
    // helper without a sandbox is started directly instead. Page processes
    // keep coming from the sandboxed zygote.
    return {QStringLiteral("--site-per-process"),
            QStringLiteral("--disable-features=SpareRendererForSitePerProcess"),
            QStringLiteral("--no-unsandboxed-zygote")};
}

void registerBrowserSchemes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme edge("edge");
    edge.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    edge.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
                  | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(edge);
    // The maker's pages, built into the browser. Not a local scheme: pages
    // of the web may reach them, as the maker's real site could be.
    QWebEngineUrlScheme own("tarvolo");
    own.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    own.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(own);
}

void prepareEngineBeforeApplication(const QStringList &switches)
{
    QStringList flags;
    const QByteArray existing = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!existing.isEmpty())
        flags << QString::fromLocal8Bit(existing);
    for (const QString &sw : switches)
        if (!flags.join(' ').contains(sw))
            flags << sw;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' ').toLocal8Bit());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    registerBrowserSchemes();
    SpellCheck::prepareDictionaryFolder();
}

Compositing chooseCompositing(bool enableGPU, bool gpuPresent)
{
    return enableGPU && gpuPresent ? Compositing::Gpu : Compositing::Software;
}

bool gpuRenderNodePresent(const QString &driDir)
{
    return !QDir(driDir).entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files).isEmpty();
}

namespace {
bool glIntegrationSwitchedOff = false;
} // namespace

void applyCompositing(Compositing compositing)
{
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return;
    if (compositing != Compositing::Software)
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        glIntegrationSwitchedOff = true;
    }
}

void releaseCompositingEnvironment()
{
    if (std::exchange(glIntegrationSwitchedOff, false))
        qunsetenv("QT_XCB_GL_INTEGRATION");
}
