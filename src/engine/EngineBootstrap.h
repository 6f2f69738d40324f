#pragma once

#include "engine/EngineOptions.h"

#include <QStringList>

// Steps that must happen before the QApplication exists: the engine's command
// line switches and the registration of the browser's own URL schemes.

// Chromium switches that carry the engine-wide options and the colour scheme.
QStringList engineSwitches(const EngineOptions &options, bool darkMode);

// Whether the engine runs without its sandbox: the switch among the engine's
// flags, or the environment variable set to anything but "0".
bool sandboxDisabled(const QString &engineFlags, const QByteArray &disableSandboxVariable);

// Registers the "edge" scheme for the browser's own pages and the "tarvolo"
// scheme for the maker's pages built into it. Idempotent.
void registerBrowserSchemes();

// Puts `switches` into QTWEBENGINE_CHROMIUM_FLAGS (keeping what is there),
// sets the application attributes the engine needs and registers the schemes.
// Without the sandbox the renderers start directly instead of from a zygote:
// the zygote exists to start sandboxed renderers and, without the sandbox,
// only keeps two more engine processes in memory.
void prepareEngineBeforeApplication(const QStringList &switches);
