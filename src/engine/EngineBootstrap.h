#pragma once

#include "settings/EngineOptions.h"

#include <QStringList>

// Steps that must happen before the QApplication exists: the engine's command
// line switches and the registration of the browser's own URL schemes.

// Chromium switches that carry the engine-wide options, the colour scheme
// and the process model.
QStringList engineSwitches(const EngineOptions &options, bool darkMode);
// The part of them that sets how pages are spread over processes.
QStringList processModelSwitches();

// Registers the "edge" scheme for the browser's own pages and the "tarvolo"
// scheme for the maker's pages built into it. Idempotent.
void registerBrowserSchemes();

// Puts `switches` into QTWEBENGINE_CHROMIUM_FLAGS (keeping what is there),
// sets the application attributes the engine needs and registers the schemes.
void prepareEngineBeforeApplication(const QStringList &switches);

// How the windows show the engine's frames: composited by the graphics
// processor, or painted by the window's own raster back end.
enum class Compositing { Gpu, Software };

// The graphics processor composites when the user allows it ("EnableGPU") and
// the machine has one. Without one, GL is emulated on the processor (Mesa's
// llvmpipe), which loads some 60 MiB of code into the browser and costs more
// processor time than painting the frames directly.
Compositing chooseCompositing(bool enableGPU, bool gpuPresent);

// Whether a graphics processor can be used: a DRM render node ("renderD*")
// under `driDir`.
bool gpuRenderNodePresent(const QString &driDir = QStringLiteral("/dev/dri"));

// Sets the scene graph back end the engine's views use; call before the
// application exists. A back end named in the environment (QT_QUICK_BACKEND,
// QSG_RHI_BACKEND) is left as the user set it. Raster painting also keeps GL
// out of the process altogether (the engine would make a GL context at start
// all the same), through QT_XCB_GL_INTEGRATION until the application exists.
void applyCompositing(Compositing compositing);

// Takes back what applyCompositing put into the environment, once the
// application exists, so programs the browser starts get the user's own.
void releaseCompositingEnvironment();
