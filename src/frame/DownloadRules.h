#pragma once

#include <QString>

// Decisions of the frame's download-start handler.
namespace DownloadRules {

// Whether the user picks the target file: asking is on and the download did
// not come from the page's own context menu (the engine already asked then).
bool asksForTarget(bool askForDownloads, bool fromContextMenu);

// The path the save dialog opens with: the proposed file's name in the
// profile's download folder (the proposal's own folder when that is empty).
QString dialogStartPath(const QString &downloadFolder, const QString &proposedPath);

// A tab opened only for a download: it shows "about:blank", or its page has
// not shown anything yet.
bool isBlankTab(const QString &addressText, const QString &pageAddress);

} // namespace DownloadRules
