#include "frame/DownloadTargetPrompt.h"

#include "engine/TWVRequests.h"
#include "frame/DownloadRules.h"
#include "frame/SaveDialog.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace {

const QString SAVE_DIALOG_TITLE = QStringLiteral("Select Download Directory");
const QString SAVE_DIALOG_FILTER = QStringLiteral("All Files (*.*)|*.*");

} // namespace

DownloadTargetAnswer askForDownloadTarget(QWidget *owner, const QString &downloadFolder,
                                          TWVDownloadStarting &args)
{
    QPointer<QWidget> self(owner);
    const QString start = DownloadRules::dialogStartPath(downloadFolder, args.ResultFilePath);
    dispatchPendingMessages();
    if (!self)
        return DownloadTargetAnswer::OwnerGone;
    const QString chosen = prompter().saveFileName(self, SAVE_DIALOG_TITLE, start,
                                                   qtFileDialogFilter(SAVE_DIALOG_FILTER),
                                                   OverwritePrompt::Ask);
    if (!self)
        return DownloadTargetAnswer::OwnerGone;
    if (chosen.isEmpty()) {
        // Nothing is written; the engine reports the download as ended.
        args.Cancel = true;
        return DownloadTargetAnswer::Cancelled;
    }
    args.ResultFilePath = QFileInfo(chosen).absoluteFilePath();
    return DownloadTargetAnswer::Chosen;
}
