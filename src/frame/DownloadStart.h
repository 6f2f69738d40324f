#pragma once

#include <QString>

class QWidget;
class TWVBrowser;
struct TWVDownloadStarting;

// The browser's list of downloads, shown in a tab or pop-up that was opened
// only for a download.
inline const QString DOWNLOADS_PAGE = QStringLiteral("edge://downloads");

enum class DownloadStartOutcome { Started, Cancelled, OwnerGone };

// What a tab and an engine pop-up do alike when the engine is about to start
// a download in `browser`: ask for the target when `askForTarget`, and show
// the downloads page when the view had shown nothing (`blank`) and the
// download goes ahead. OwnerGone: `owner` went away while the question was
// up, and nothing of it may be touched.
DownloadStartOutcome startDownload(QWidget *owner, TWVBrowser *browser, bool blank, bool askForTarget,
                                   TWVDownloadStarting &args);
