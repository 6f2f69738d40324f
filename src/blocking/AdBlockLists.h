#pragma once

#include "blocking/FragmentList.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// What the main window tells the matching operations about itself: while it
// or one of its tabs is closing, nothing is blocked and nothing whitelisted.
struct AdBlockGate
{
    bool appExit = false;
    bool tabExit = false;
};

// The main window's block list and whitelist. Either may be absent (never
// loaded, or released), which is not the same as empty: an absent list has
// no entries to show or write. Both answer through their prepared matchers.
class AdBlockLists
{
public:
    static QString blockListPath(); // "AdBlockURLs.txt" in the data folder
    static QString whitelistPath(); // "AdBlockWhitelistURLs.txt" in the data folder

    // Start-up loading. A missing file turns `adBlocker` off (in memory only)
    // and leaves the list as it was. Otherwise the list is replaced by the
    // file's entries; a file that cannot be read is reported in an error box
    // and leaves the list empty.
    void loadBlockList(bool &adBlocker);
    void loadWhitelist(bool &adBlocker);

    bool shouldBlockUrl(QStringView url, AdBlockGate gate) const;
    bool urlInWhitelist(QStringView url, AdBlockGate gate) const;
    bool urlInWhitelist(const QString &url, AdBlockGate gate) const;

    // nullptr while the list is absent; valid until the list next changes.
    const QStringList *blockList() const;
    const QStringList *whitelist() const;

    // These create the list where it is absent.
    void setBlockList(const QStringList &entries);
    void setWhitelist(const QStringList &entries);
    void appendToWhitelist(const QString &entry);

    void releaseBlockList();

private:
    void forgetWhitelistAnswer() { whitelistMemo_.valid = false; }

    std::optional<FragmentList> blockList_;
    std::optional<FragmentList> whitelist_;
    // Every request of a page asks about the same page address: the last
    // answer is kept until the address or the whitelist changes.
    struct WhitelistMemo
    {
        bool valid = false;
        QString url;
        bool answer = false;
    };
    mutable WhitelistMemo whitelistMemo_;
};
