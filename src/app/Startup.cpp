#include "app/Startup.h"

#include "app/SettingsRecord.h"
#include "app/TfrmParent.h"
#include "blocking/AdBlockLists.h"
#include "blocking/DefaultLists.h"
#include "blocking/ListPreparation.h"
#include "blocking/TfrmAdBlocker.h"
#include "dialogs/TfrmExtensionManager.h"
#include "dialogs/SettingsAndClearingWindows.h"
#include "engine/EngineBootstrap.h"
#include "engine/TWVLoader.h"
#include "media/TfrmMediaPlayer.h"
#include "platform/ExecutableDir.h"
#include "platform/ProcessPriority.h"
#include "platform/StartupTrace.h"
#include "platform/Prompt.h"

#include "look/FontSubstitutes.h"
#include "look/IconTheme.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <memory>

QString userDataFolderPath()
{
    return pathInDataDir(QStringLiteral("Tarvolo Cache"));
}

int runTarvolo(int argc, char *argv[])
{
    markStartup("main");
    raiseProcessPriority();

    // The executable's folder is needed before the application object exists.
    QString exeDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    if (QFileInfo exe(QStringLiteral("/proc/self/exe")); exe.exists())
        exeDir = QFileInfo(exe.symLinkTarget()).absolutePath();
    setExecutableDirOverride(exeDir);

    // The engine takes its options as start-up switches, before the application exists.
    TSettingsRecord settings;
    readSettingsFile(settings, settingsFilePath());
    const EngineOptions options = engineOptionsOf(settings);
    prepareEngineBeforeApplication(engineSwitches(options, settings.FDarkMode));
    applyCompositing(chooseCompositing(options.enableGPU, gpuRenderNodePresent()));

    // Before the engine creates its user-data folder, which marks every later start.
    const QString userDataFolder = userDataFolderPath();
    const QString firstStartError = provideDefaultListsOnFirstStart(dataDir(), userDataFolder);
    // The block list is read and prepared beside the start of the application
    // and the engine; the main window takes it when it loads its lists.
    startPreparingList(AdBlockLists::blockListPath());
    markStartup("default lists checked");
    QApplication app(argc, argv);
    releaseCompositingEnvironment();
    markStartup("application created");
    QApplication::setApplicationName(QStringLiteral("Tarvolo"));
    QApplication::setApplicationVersion(QStringLiteral(TARVOLO_VERSION));
    // Lets the desktop match the windows to the installed tarvolo.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvolo"));
    installFontSubstitutes();
    installIconTheme();
    setExecutableDirOverride(QString());

    auto loader = std::make_unique<TWVLoader>();
    GlobalWebView2Loader = loader.get();
    loader->UserDataFolder = userDataFolder;
    if (!firstStartError.isEmpty())
        showMessage(firstStartError, MessageKind::Error);
    loader->AreBrowserExtensionsEnabled = true;
    loader->Options = options;
    loader->OnEnvironmentCreated = [] {
        if (frmParent)
            QMetaObject::invokeMethod(frmParent, &TfrmParent::WVInitializedMsg, Qt::QueuedConnection);
    };
    loader->StartWebView2();

    int result = 0;
    {
        auto window = std::make_unique<TfrmParent>();
        markStartup("main window built");
        // Without a window manager "maximised" is only a hint; fill the screen ourselves.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window->setGeometry(screen->availableGeometry());
        window->showMaximized();
        markStartup("main window shown");
        // The tool windows are built once the first paint is on its way.
        QTimer::singleShot(0, [parent = window.get()] {
            createAdBlockWindows();
            createExtensionManagerWindow(parent);
            createSettingsAndClearingWindows();
            createMediaWindows();
            markStartup("tool windows built");
        });
        result = app.exec();
        destroyMediaWindows();
        destroySettingsAndClearingWindows();
        destroyExtensionManagerWindow();
        destroyAdBlockWindows();
    }
    GlobalWebView2Loader = nullptr;
    return result;
}
