#pragma once

#include "engine/EngineOptions.h"

#include <QStringList>

// Steps that must happen before the QApplication exists: the engine's command
// line switches and the registration of the browser's own URL schemes.

// Chromium switches that carry the engine-wide options and the colour scheme.
QStringList engineSwitches(const EngineOptions &options, bool darkMode);

// Registers the "edge" scheme for the browser's own pages and the "tarvolo"
// scheme for the maker's pages built into it. Idempotent.
void registerBrowserSchemes();

// Puts `switches` into QTWEBENGINE_CHROMIUM_FLAGS (keeping what is there),
// sets the application attributes the engine needs and registers the schemes.
void prepareEngineBeforeApplication(const QStringList &switches);
