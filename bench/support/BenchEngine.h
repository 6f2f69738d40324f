#pragma once

// The engine's set-up shared by the engine benchmarks.
#include "engine/EngineBootstrap.h"
#include "engine/TWVLoader.h"
#include "support/BenchUtil.h"

#include <QDir>
#include <unistd.h>

// Before the application exists: the engine's switches as the browser gives
// them, and no sandbox for root (Chromium refuses it there).
inline void prepareBenchEngine(const EngineOptions &options, bool darkMode)
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    prepareEngineBeforeApplication(engineSwitches(options, darkMode));
}

// Starts the engine with its data in `folder` and makes it the browser's
// loader; false when it does not start.
inline bool startBenchEngine(TWVLoader &loader, const QString &folder)
{
    GlobalWebView2Loader = &loader;
    loader.UserDataFolder = QDir(folder).filePath(QStringLiteral("Tarvolo Cache"));
    loader.StartWebView2();
    return waitFor([&] { return loader.Initialized(); });
}
