// The main window's block lists: loaded at creation, asked by every request
// of every tab, released when the window closes.
#include "app/TfrmParent.h"

#include "blocking/BlockListFile.h"
#include "blocking/DefaultLists.h"
#include "blocking/FlattenedList.h"
#include "blocking/filterlists/FilterEngine.h"
#include "dialogs/TfrmAdBlocker.h"
#include "engine/PageHidingStyles.h"
#include "engine/RequestUrlText.h"
#include "platform/Prompt.h"

#include <QPointer>
#include <QTimer>

namespace {

// The style sheets for a page: none while the ad-blocker is off or the page
// is whitelisted, else what the lists hide there.
PageHidingStyles hidingStylesFor(const TfrmParent &window, const QUrl &url)
{
    const filterlists::FilterEngine *engine = window.filterLists.current();
    if (!engine || !window.FAdBlocker || window.FBlockImages || url.scheme().isEmpty())
        return {};
    const QString address = requestUrlText(url);
    if (window.adBlockLists.urlInWhitelist(address, AdBlockGate{window.appExit, window.tabExit}))
        return {};
    const QByteArray utf8 = address.toUtf8();
    const filterlists::HidingStyles parts =
        engine->hidingStyles(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    // The generic sheet is the large part: converted once per compilation
    // and shared by every page that keeps it whole, frames included. A page
    // its exceptions exempt gives its frames only what it keeps itself.
    static std::weak_ptr<const filterlists::FilterEngine> convertedFor;
    static QString genericText;
    if (convertedFor.lock() != window.filterLists.engine()) {
        genericText = QString::fromStdString(engine->genericHidingCss());
        convertedFor = window.filterLists.engine();
    }
    PageHidingStyles styles;
    styles.generic = parts.wholeGeneric ? genericText : QString::fromStdString(parts.generic);
    styles.page = QString::fromStdString(parts.own);
    return styles;
}

} // namespace

void TfrmParent::loadBlockLists()
{
    getAdBlockList();
    getAdBlockWhitelist();
    filterLists.start();
    if (!filterLists.recordError().isEmpty())
        showMessage(filterLists.recordError(), MessageKind::Warning);
    setPageHidingSource([this](const QUrl &url) { return hidingStylesFor(*this, url); });
    connect(&filterLists, &FilterLists::loaded, this, [this] {
        if (!filterLists.loadErrors().isEmpty())
            qWarning("Filter lists: %s", qPrintable(filterLists.loadErrors().join(QLatin1Char(' '))));
    });
    // Asked once the window is up, not in the middle of building it.
    if (!filterLists.record().flattenedListQuestionAnswered) {
        QTimer::singleShot(0, this, [self = QPointer<TfrmParent>(this)] {
            if (self && !self->appExit)
                self->offerFilterListMove();
        });
    }
}

bool TfrmParent::offerFilterListMove()
{
    const QStringList *entries = adBlockLists.blockList();
    if (!entries || filterLists.record().flattenedListQuestionAnswered)
        return false;
    const FlattenedListCheck check = checkFlattenedList(*entries, defaultBlockList());
    if (!check.recognised)
        return false;
    const QString question =
        QStringLiteral("Your block list holds %1 entries that earlier versions of Tarvolo took from EasyList "
                       "and EasyPrivacy, flattened into plain text, which loses much of their meaning: "
                       "sites break and ads get through.\n\n"
                       "Tarvolo now follows EasyList and EasyPrivacy as subscriptions, with their real meaning.\n\n"
                       "Move to the subscriptions? Your block list then keeps only the %2 entries you added "
                       "yourself.")
            .arg(check.flattenedEntries)
            .arg(check.ownEntries.size());
    SubscriptionRecord record = filterLists.record();
    record.flattenedListQuestionAnswered = true;
    const bool move = confirm(question, this);
    if (move) {
        QString error;
        if (!writeListFile(AdBlockLists::blockListPath(), check.ownEntries, &error)) {
            // Nothing changed: the question comes again at the next start.
            showMessage(error, MessageKind::Error, this);
            return false;
        }
        adBlockLists.setBlockList(check.ownEntries);
        for (FilterSubscription &s : record.subscriptions) {
            if (s.isPackaged())
                s.enabled = true;
        }
    }
    QString error;
    if (!filterLists.setRecord(record, &error))
        showMessage(error, MessageKind::Error, this);
    return move;
}

void TfrmParent::getAdBlockList()
{
    adBlockLists.loadBlockList(FAdBlocker);
}

void TfrmParent::getAdBlockWhitelist()
{
    adBlockLists.loadWhitelist(FAdBlocker);
}

bool TfrmParent::ShouldBlockUrl(const QString &url) const
{
    return adBlockLists.shouldBlockUrl(url, AdBlockGate{appExit, tabExit});
}

bool TfrmParent::urlInWhitelist(const QString &url) const
{
    return adBlockLists.urlInWhitelist(url, AdBlockGate{appExit, tabExit});
}

ResourceFilterState TfrmParent::resourceFilterState() const
{
    return {FBlockImages, FAdBlocker, appExit, tabExit};
}

void TfrmParent::freeBlockList()
{
    setPageHidingSource({});
    adBlockLists.releaseBlockList();
}

void TfrmParent::showAdBlockerDialog()
{
    // Shown without waiting: the dialog stays on top while the user browses.
    if (!frmAdBlocker)
        createAdBlockWindows();
    frmAdBlocker->show();
    frmAdBlocker->raise();
    frmAdBlocker->activateWindow();
}
