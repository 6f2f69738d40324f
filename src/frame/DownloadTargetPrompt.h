#pragma once

#include <QString>

class QWidget;
struct TWVDownloadStarting;

enum class DownloadTargetAnswer { Chosen, Cancelled, OwnerGone };

// Asks where a download goes: the save dialog "Select Download Directory"
// opens over `owner` in the download folder with the proposed name. Chosen
// puts the file into args.ResultFilePath; Cancelled sets args.Cancel; when
// `owner` went away while other work ran, args are left as they were.
DownloadTargetAnswer askForDownloadTarget(QWidget *owner, const QString &downloadFolder,
                                          TWVDownloadStarting &args);
