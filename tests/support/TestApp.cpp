#include "support/TestApp.h"

#include "engine/EngineBootstrap.h"
#include "look/FontSubstitutes.h"
#include "look/IconTheme.h"

#include <QStandardPaths>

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

void configureTestApplication(const char *testName)
{
    QCoreApplication::setOrganizationName(QStringLiteral("TarvoloTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tarvolo-") + QLatin1String(testName));
    // Keeps QStandardPaths (and with it the engine's default profile and
    // QSettings) out of the real user's folders.
    QStandardPaths::setTestModeEnabled(true);
    // The same fonts and pictures as the browser itself.
    installFontSubstitutes();
    installIconTheme();
}
