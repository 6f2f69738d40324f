#pragma once

// The standard filter lists the browser follows besides the user's own block
// list: which lists, where each comes from, whether it is on. The record is a
// small JSON file in the data folder's "Filter Lists" folder, beside the
// downloaded lists and the compiled cache of all lists that are on.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

struct FilterSubscription
{
    QString title;
    // Where the list is fetched from when it is updated: an http(s) address,
    // or empty for a list that a Debian package keeps up to date.
    QString address;
    // The list's text: an absolute path (a packaged list) or a file name in
    // the "Filter Lists" folder (a downloaded one).
    QString file;
    bool enabled = true;
    QDateTime updated; // last successful download; invalid for packaged lists

    bool isPackaged() const { return address.isEmpty(); }
    bool operator==(const FilterSubscription &) const = default;
};

struct SubscriptionRecord
{
    std::vector<FilterSubscription> subscriptions;
    // The user was asked once whether a block list from an earlier version,
    // which held EasyList and EasyPrivacy flattened, should make way for the
    // subscriptions; asked and answered, the question is not put again.
    bool flattenedListQuestionAnswered = false;

    bool operator==(const SubscriptionRecord &) const = default;
};

namespace FilterSubscriptions {

QString folder();     // "Filter Lists" in the data folder
QString recordPath(); // its "Subscriptions.json"
QString cachePath();  // its "Compiled Rules.cache"

// EasyList and EasyPrivacy as Debian ships them with uBlock Origin.
std::vector<FilterSubscription> packagedLists(bool enabled);

// The record of a data folder that has none yet: the packaged lists, off.
// Only the first start of an install, or the user's yes to the move from a
// flattened list, switches them on; an install that already had its own
// lists keeps blocking exactly as before until the user says otherwise.
SubscriptionRecord recordWithoutFile();
// The record the first start of an install writes: the packaged lists, on.
SubscriptionRecord firstStartRecord();

// Reads the record. A missing file gives recordWithoutFile() and no error; a
// file that cannot be read or is not a record gives the same, with the
// reason in `error`, and is left as it is until the user changes something.
SubscriptionRecord readRecord(const QString &path, QString *error = nullptr);
QByteArray encodeRecord(const SubscriptionRecord &record);
bool decodeRecord(const QByteArray &bytes, SubscriptionRecord *record, QString *error);
// Written atomically.
bool writeRecord(const QString &path, const SubscriptionRecord &record, QString *error = nullptr);

// The absolute path of a subscription's text.
QString listPath(const FilterSubscription &subscription);
// A file name in the folder that no subscription of the record uses.
QString freshListFileName(const SubscriptionRecord &record);

// Whether downloaded bytes are a filter list: text (no NUL bytes, valid
// UTF-8), not a web page, and with at least one line that is a rule. The
// reason goes to `error`, in words for the user.
bool looksLikeFilterList(const QByteArray &bytes, QString *error);
// The title a list gives itself ("! Title: ..."), or empty.
QString titleOfList(const QByteArray &bytes);

// The most a downloaded list may have; the engine refuses larger ones too.
constexpr qint64 kMaxListDownloadBytes = 32ll << 20;

} // namespace FilterSubscriptions
