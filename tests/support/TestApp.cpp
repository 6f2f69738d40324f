#include "support/TestApp.h"

#include "engine/EngineBootstrap.h"
#include "look/FontSubstitutes.h"
#include "look/IconTheme.h"

#include <QStandardPaths>

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

QStringList testEngineSwitches()
{
    return QStringList{QStringLiteral("--disable-gpu"), QStringLiteral("--disable-background-networking"),
            QStringLiteral("--no-first-run"), QStringLiteral("--no-default-browser-check"),
            QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
            // Containers often mount a tiny /dev/shm; the renderer then dies
            // on large pages with no message at all.
            QStringLiteral("--disable-dev-shm-usage")}
           // Pages share processes as in the browser itself.
           + processModelSwitches();
}

void prepareTestProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium refuses to start its sandbox as root, and test machines and
    // containers commonly run as root.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Tests never reach the user's own session bus, and with it the user's
    // keyring or desktop notifications; those that need a bus start their
    // own (TestSessionBus), which replaces this address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvolo-tests-have-no-session-bus");
    prepareEngineBeforeApplication(testEngineSwitches());
}

namespace {

// A crash inside the engine shows only bare addresses in the stack that
// QtTest prints; with the library's load address they become offsets that
// can be compared between runs and looked up in the library.
void printEngineLibraryAddress()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&qWebEngineVersion), &info) && info.dli_fbase)
        std::fprintf(stderr, "engine library %s loaded at %p\n", info.dli_fname, info.dli_fbase);
}

} // namespace

void configureTestApplication(const char *testName)
{
    printEngineLibraryAddress();
    QCoreApplication::setOrganizationName(QStringLiteral("TarvoloTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tarvolo-") + QLatin1String(testName));
    // Keeps QStandardPaths (and with it the engine's default profile and
    // QSettings) out of the real user's folders.
    QStandardPaths::setTestModeEnabled(true);
    // The same fonts and pictures as the browser itself.
    installFontSubstitutes();
    installIconTheme();
}
