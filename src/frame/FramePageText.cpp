// The page's visible text, read once after it loaded and kept with its
// address in the history, when the user asked the browser to remember what
// they read.
#include "frame/TFrameChild.h"

#include "app/TfrmParent.h"
#include "engine/PageTextReader.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "frame/HistoryLookup.h"
#include "pagerules/PageTextRules.h"
#include "storage/HistoryStore.h"
#include "storage/PageTextIndex.h"

#include <QFileInfo>
#include <QWebEnginePage>

bool TFrameChild::mayReadPageText() const
{
    if (!frmParent || !frmParent->FRememberPageText || !GlobalWebView2Loader)
        return false;
    const HistoryStore *history = GlobalWebView2Loader->history();
    if (!history || !history->isOpen() || !WVBrowser1->page())
        return false;
    // The engine's own address of the page: the browser's built-in pages
    // keep their own scheme there, whatever address the box shows for them.
    return PageTextRules::mayRead(WVBrowser1->page()->url(), WVBrowser1->IsInPrivateModeEnabled,
                                  PageTextRules::excludedHosts(frmParent->FPageTextExcludedSites));
}

void TFrameChild::rememberPageTextSoon()
{
    if (!mayReadPageText())
        return;
    if (!m_pageTextReader)
        m_pageTextReader = new PageTextReader(this);
    const QString folder = QFileInfo(GlobalWebView2Loader->history()->filePath()).absolutePath();
    // The address the visit was recorded under.
    const QString visited = WVBrowser1->Source();
    QPointer<TFrameChild> self(this);
    m_pageTextReader->readSoon(
        WVBrowser1->page(), WVBrowser1->page()->url(), PageTextIndex::MAX_CHARACTERS,
        [self, folder, visited](const QString &, const QString &text) {
            // Switched off (or the tab made private) while the page was
            // read: nothing is kept.
            if (!self || !self->mayReadPageText())
                return;
            HistoryLookup::instance()->rememberPageText(folder, visited, text);
        });
}
