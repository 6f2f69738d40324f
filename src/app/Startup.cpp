#include "app/Startup.h"

#include "app/CommandLine.h"
#include "settings/SettingsRecord.h"
#include "app/SingleInstance.h"
#include "app/TfrmParent.h"
#include "blocking/AdBlockLists.h"
#include "blocking/DefaultLists.h"
#include "blocking/ListPreparation.h"
#include "dialogs/TfrmAdBlocker.h"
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
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

QString userDataFolderPath()
{
    return pathInDataDir(QStringLiteral("Tarvolo Cache"));
}

namespace {

// The arguments before the application object has taken out the toolkit's own.
QStringList rawArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The exit status of a start asked only for its help or version, or refused;
// nothing when it is to browse. Answered before anything looks at the data
// folder, so no window, engine or hand-over to a running copy happens.
std::optional<int> answeredFromCommandLine(const QStringList &arguments)
{
    const CommandLineRequest request = commandLineRequest(arguments);
    switch (request.kind) {
    case CommandLineRequest::Kind::Browse:
        return std::nullopt;
    case CommandLineRequest::Kind::Help:
        std::fputs(commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Kind::Version:
        std::fputs(commandLineVersion().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Kind::Refuse:
        break;
    }
    std::fprintf(stderr, "tarvolo: unknown option %s (see tarvolo --help)\n",
                 request.refused.toLocal8Bit().constData());
    return 2;
}

// The exit status of this start when a browser runs on its data folder.
std::optional<int> handedOver(SingleInstance &instance, const QStringList &arguments)
{
    switch (instance.sendToRunning(startAddressFromArguments(arguments))) {
    case SingleInstance::Answer::NoneRunning:
        return std::nullopt;
    case SingleInstance::Answer::Taken:
        return 0;
    case SingleInstance::Answer::Refused:
        break;
    }
    qWarning("Tarvolo already runs on this data folder and does not open this address.");
    return 1;
}

// Listening needs the application's event loop. A copy started in the same
// moment may have won the name meanwhile: it gets the address, and this
// start's exit status is returned.
std::optional<int> listenForLaterStarts(SingleInstance &instance)
{
    switch (instance.listen()) {
    case SingleInstance::Claim::Claimed:
        return std::nullopt;
    case SingleInstance::Claim::AnotherRunning:
        if (std::optional<int> status = handedOver(instance, QCoreApplication::arguments().mid(1)))
            return status;
        break;
    case SingleInstance::Claim::Failed:
        break;
    }
    qWarning("Tarvolo cannot listen as %s; later starts on this data folder will open "
             "windows of their own.",
             qPrintable(instance.serverName()));
    return std::nullopt;
}

} // namespace

int runTarvolo(int argc, char *argv[])
{
    if (std::optional<int> status = answeredFromCommandLine(rawArguments(argc, argv)))
        return *status;
    markStartup("main");
    raiseProcessPriority();

    // The executable's folder is needed before the application object exists.
    QString exeDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    if (QFileInfo exe(QStringLiteral("/proc/self/exe")); exe.exists())
        exeDir = QFileInfo(exe.symLinkTarget()).absolutePath();
    setExecutableDirOverride(exeDir);

    // A copy already running on this data folder takes the address (a file
    // named relative to this process's folder is made absolute here) and this
    // start ends before it has read or written anything there.
    SingleInstance instance(dataDir());
    if (std::optional<int> status = handedOver(instance, rawArguments(argc, argv)))
        return *status;
    markStartup("no other copy on the data folder");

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

    if (std::optional<int> status = listenForLaterStarts(instance))
        return *status;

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

    // The window's construction runs events: an address may arrive before it exists.
    QStringList arrivedEarly;
    QPointer<TfrmParent> receiver;
    QObject::connect(&instance, &SingleInstance::addressReceived, &instance,
                     [&arrivedEarly, &receiver](const QString &address) {
                         if (receiver)
                             receiver->openFromAnotherStart(address);
                         else
                             arrivedEarly << address;
                     });
    int result = 0;
    {
        auto window = std::make_unique<TfrmParent>();
        receiver = window.get();
        for (const QString &address : std::exchange(arrivedEarly, {}))
            window->openFromAnotherStart(address);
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
        instance.stopListening();
        destroyMediaWindows();
        destroySettingsAndClearingWindows();
        destroyExtensionManagerWindow();
        destroyAdBlockWindows();
    }
    GlobalWebView2Loader = nullptr;
    return result;
}
