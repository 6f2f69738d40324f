/*
 * Loads, queries and replaces the main window's block list and whitelist, each held as an optional
 * FragmentList matcher. Loading uses a list prepared ahead for the path when takePreparedList has
 * one; otherwise it reads the file with readListFile. The read status then decides the list and
 * the adBlocker flag. Every query passes the closing gate first. Whitelist queries also go through
 * a one-answer memo, which every change to the whitelist clears before it touches the list.
 */
#include "blocking/AdBlockLists.h"

#include "blocking/BlockListFile.h"
#include "blocking/ListPreparation.h"
#include "platform/ExecutableDir.h"
#include "platform/Prompt.h"

namespace {

void loadList(const QString &path, std::optional<FragmentList> &list, bool &adBlocker)
{
    std::optional<PreparedList> prepared = takePreparedList(path);
    // Nothing was prepared for this path, so the file is read and the matcher is built here.
    if (!prepared) {
        prepared.emplace();
        prepared->read = readListFile(path);
        if (prepared->read.status == ListFileRead::Status::Loaded) {
            list.reset(); // the old list goes before the new one is built
            prepared->list.emplace(prepared->read.entries);
        }
    }
    // Missing leaves `list` as it was. Failed leaves an empty but present list, so later queries
    // match nothing. Loaded moves the new matcher in.
    switch (prepared->read.status) {
    case ListFileRead::Status::Missing:
        adBlocker = false;
        return;
    case ListFileRead::Status::Failed:
        list.emplace();
        showMessage(prepared->read.error, MessageKind::Error);
        return;
    case ListFileRead::Status::Loaded:
        list = std::move(prepared->list);
        return;
    }
}

bool listMatches(const std::optional<FragmentList> &list, QStringView url, AdBlockGate gate)
{
    // An absent list, or a window or tab that is closing, answers false without consulting the
    // matcher.
    if (gate.appExit || gate.tabExit || !list)
        return false;
    return list->matches(url);
}

void assignList(std::optional<FragmentList> &list, const QStringList &entries)
{
    // A present matcher is refilled in place; an absent one is constructed from the entries.
    if (list)
        list->assign(entries);
    else
        list.emplace(entries);
}

} // namespace

QString AdBlockLists::blockListPath()
{
    return pathInDataDir(QStringLiteral("AdBlockURLs.txt"));
}

QString AdBlockLists::whitelistPath()
{
    return pathInDataDir(QStringLiteral("AdBlockWhitelistURLs.txt"));
}

void AdBlockLists::loadBlockList(bool &adBlocker)
{
    loadList(blockListPath(), blockList_, adBlocker);
}

void AdBlockLists::loadWhitelist(bool &adBlocker)
{
    // The memo may hold an answer from the old whitelist, so it is dropped before the reload.
    forgetWhitelistAnswer();
    loadList(whitelistPath(), whitelist_, adBlocker);
}

bool AdBlockLists::shouldBlockUrl(QStringView url, AdBlockGate gate) const
{
    return listMatches(blockList_, url, gate);
}

bool AdBlockLists::urlInWhitelist(QStringView url, AdBlockGate gate) const
{
    // The view is copied into a new QString, so the memo can only recognise it by comparing text,
    // never by the shared-buffer shortcut.
    return urlInWhitelist(url.toString(), gate);
}

bool AdBlockLists::urlInWhitelist(const QString &url, AdBlockGate gate) const
{
    if (gate.appExit || gate.tabExit || !whitelist_)
        return false;
    // The requests of a page bring the same shared text of its address
    // again and again; recognising the text itself spares reading it.
    const bool sameText = url.constData() == whitelistMemo_.url.constData()
                          && url.size() == whitelistMemo_.url.size();
    // The matcher runs only when there is no memo yet, or when the address differs both by buffer
    // and by content.
    if (!whitelistMemo_.valid || (!sameText && whitelistMemo_.url != url)) {
        whitelistMemo_.answer = whitelist_->matches(url);
        whitelistMemo_.valid = true;
    }
    // Keeping the caller's implicitly shared string lets the next call with the same buffer take
    // the pointer comparison.
    if (!sameText)
        whitelistMemo_.url = url; // share the caller's text from now on
    return whitelistMemo_.answer;
}

const QStringList *AdBlockLists::blockList() const
{
    // Points into the optional's matcher, so the pointer lasts only until the list is replaced,
    // released or refilled.
    return blockList_ ? &blockList_->entries() : nullptr;
}

const QStringList *AdBlockLists::whitelist() const
{
    return whitelist_ ? &whitelist_->entries() : nullptr;
}

void AdBlockLists::setBlockList(const QStringList &entries)
{
    assignList(blockList_, entries);
}

void AdBlockLists::setWhitelist(const QStringList &entries)
{
    forgetWhitelistAnswer();
    assignList(whitelist_, entries);
}

void AdBlockLists::appendToWhitelist(const QString &entry)
{
    forgetWhitelistAnswer();
    // Appending to an absent whitelist first creates an empty one, so the result holds exactly
    // this entry.
    if (!whitelist_)
        whitelist_.emplace();
    whitelist_->append(entry);
}

void AdBlockLists::releaseBlockList()
{
    // After this the list is absent: blockList() returns nullptr and shouldBlockUrl answers false.
    blockList_.reset();
}
