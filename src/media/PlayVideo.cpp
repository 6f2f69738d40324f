#include "media/PlayVideo.h"

#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "media/PlayPage.h"
#include "platform/AtomicFile.h"
#include "platform/EventLoop.h"
#include "platform/ExecutableDir.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

QString playPagePath()
{
    return pathInDataDir(PLAY_PAGE_FILE_NAME);
}

bool buildPlayWebpage(const QStringList &vPlayList, QWidget *messageParent)
{
    const QString path = playPagePath();
    QString error;
    if (!writeFileAtomically(path, playPageText(vPlayList).toUtf8(), &error)) {
        showMessage(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(path), error),
                    MessageKind::Error, messageParent);
        return false;
    }
    // The write above is synchronous, so the page is there when it returns.
    if (!QFileInfo::exists(path))
        return false;
    if (frmParent) {
        if (TBrowserTab *tab = frmParent->activeTab(); tab && tab->FBrowser)
            tab->FBrowser->NavigateOwnLocalPage(QUrl::fromLocalFile(path));
    }
    dispatchPendingMessages();
    return true;
}
