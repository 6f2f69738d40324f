/*
 * Keeps which filter lists are followed as a versioned JSON record, and checks downloaded lists
 * before they are kept. Paths hang off the data folder's "Filter Lists" folder. packagedLists
 * builds entries from the engine's default list paths, and readRecord, decodeRecord and
 * encodeRecord convert the record to bytes and back, with readRecord falling back to the packaged
 * lists switched off when the file is absent or unusable. listPath resolves a subscription to its
 * text, while looksLikeFilterList and titleOfList inspect fetched bytes.
 */
#include "blocking/FilterSubscriptions.h"

#include "blocking/filterlists/FilterEngine.h"
#include "platform/AtomicFile.h"
#include "platform/ExecutableDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>

namespace FilterSubscriptions {

namespace {

// Written into every record and demanded on reading: any other version, or none at all (toInt then
// gives 0), refuses the whole record.
constexpr int kRecordVersion = 1;

} // namespace

QString folder()
{
    return pathInDataDir(QStringLiteral("Filter Lists"));
}

QString recordPath()
{
    return QDir(folder()).filePath(QStringLiteral("Subscriptions.json"));
}

QString cachePath()
{
    return QDir(folder()).filePath(QStringLiteral("Compiled Rules.cache"));
}

std::vector<FilterSubscription> packagedLists(bool enabled)
{
    const std::vector<std::string> paths = filterlists::defaultListPaths();
    // Titles pair with the default paths by position: the first path gets "EasyList", the second
    // "EasyPrivacy", any further one its file's base name, so "/x/easylist.txt" gives "easylist".
    const QString titles[] = {QStringLiteral("EasyList"), QStringLiteral("EasyPrivacy")};
    std::vector<FilterSubscription> lists;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        FilterSubscription list;
        list.title = i < std::size(titles) ? titles[i] : QFileInfo(QString::fromStdString(paths[i])).baseName();
        list.file = QString::fromStdString(paths[i]);
        list.enabled = enabled;
        lists.push_back(list);
    }
    return lists;
}

SubscriptionRecord recordWithoutFile()
{
    SubscriptionRecord record;
    record.subscriptions = packagedLists(false);
    return record;
}

SubscriptionRecord firstStartRecord()
{
    SubscriptionRecord record;
    record.subscriptions = packagedLists(true);
    // A new install has no flattened list to move away from.
    record.flattenedListQuestionAnswered = true;
    return record;
}

QByteArray encodeRecord(const SubscriptionRecord &record)
{
    QJsonArray lists;
    for (const FilterSubscription &s : record.subscriptions) {
        QJsonObject o;
        o.insert(QStringLiteral("title"), s.title);
        o.insert(QStringLiteral("address"), s.address);
        o.insert(QStringLiteral("file"), s.file);
        o.insert(QStringLiteral("enabled"), s.enabled);
        // A subscription with no download time has no "updated" key at all; times are stored in
        // UTC with milliseconds, and decodeRecord skips a missing or empty value.
        if (s.updated.isValid())
            o.insert(QStringLiteral("updated"), s.updated.toUTC().toString(Qt::ISODateWithMs));
        lists.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("version"), kRecordVersion);
    root.insert(QStringLiteral("flattenedListQuestionAnswered"), record.flattenedListQuestionAnswered);
    root.insert(QStringLiteral("subscriptions"), lists);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool decodeRecord(const QByteArray &bytes, SubscriptionRecord *record, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("it is not a subscription record (%1)").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt() != kRecordVersion) {
        *error = QStringLiteral("it was written by another version of Tarvolo");
        return false;
    }
    const QJsonValue lists = root.value(QStringLiteral("subscriptions"));
    if (!lists.isArray()) {
        *error = QStringLiteral("it names no subscriptions");
        return false;
    }
    SubscriptionRecord read;
    // A record without this key reads as false, so the flattened-list question would be put again.
    read.flattenedListQuestionAnswered = root.value(QStringLiteral("flattenedListQuestionAnswered")).toBool();
    for (const QJsonValue &value : lists.toArray()) {
        // An entry that is not an object reads as an empty one; its empty file name then fails the
        // check below and refuses the whole record.
        const QJsonObject o = value.toObject();
        FilterSubscription s;
        s.title = o.value(QStringLiteral("title")).toString();
        s.address = o.value(QStringLiteral("address")).toString();
        s.file = o.value(QStringLiteral("file")).toString();
        // A missing "enabled" key counts as on.
        s.enabled = o.value(QStringLiteral("enabled")).toBool(true);
        const QString updated = o.value(QStringLiteral("updated")).toString();
        if (!updated.isEmpty())
            s.updated = QDateTime::fromString(updated, Qt::ISODateWithMs);
        // A downloaded list lives in the folder: a name that leads out of
        // it (an edited record) is not followed.
        const bool badFile = s.file.isEmpty()
                             || (!s.isPackaged()
                                 && (s.file.contains(QLatin1Char('/')) || s.file.startsWith(QLatin1Char('.'))));
        // "List 1.txt" passes for a downloaded list, while "sub/x.txt", "../x.txt" and ".hidden"
        // fail; an entry without address is exempt and may name any path.
        if (badFile) {
            *error = QStringLiteral("the subscription \"%1\" names no usable file").arg(s.title);
            return false;
        }
        read.subscriptions.push_back(s);
    }
    *record = std::move(read);
    return true;
}

SubscriptionRecord readRecord(const QString &path, QString *error)
{
    QFile file(path);
    // No file is not an error: `error` is left untouched and the packaged lists come back switched
    // off.
    if (!file.exists())
        return recordWithoutFile();
    SubscriptionRecord record;
    QString reason;
    if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else if (file.size() > (1 << 20))
        reason = QStringLiteral("it is too large");
    else if (decodeRecord(file.readAll(), &record, &reason))
        return record;
    if (error)
        *error = QStringLiteral("The filter-list subscriptions in \"%1\" cannot be read: %2. "
                                "Tarvolo uses EasyList and EasyPrivacy, switched off, until you change them.")
                     .arg(QDir::toNativeSeparators(path), reason);
    // The unreadable file stays on disk as it is; it is replaced only when writeRecord is called
    // with a new record.
    return recordWithoutFile();
}

bool writeRecord(const QString &path, const SubscriptionRecord &record, QString *error)
{
    // mkpath succeeds when the folder already exists, so only a folder that cannot be made stops
    // the write.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("Cannot create the folder \"%1\".")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        return false;
    }
    return writeFileAtomically(path, encodeRecord(record), error);
}

QString listPath(const FilterSubscription &subscription)
{
    // An absolute name is taken as the file itself; a relative name is a downloaded list and is
    // resolved inside folder().
    if (QFileInfo(subscription.file).isAbsolute()) {
        // The browser's package carries copies of the system's lists, for a
        // machine without uBlock Origin's package (which would bring Chromium).
        if (subscription.isPackaged() && !QFileInfo::exists(subscription.file)) {
            const QString copy = QDir(executableDir())
                                     .absoluteFilePath(QStringLiteral("../share/tarvolo/filter-lists/")
                                                       + QFileInfo(subscription.file).fileName());
            // The packaged copy is used only when the system's file is gone and the copy exists;
            // otherwise the system's path is returned even if missing, and reading it reports the
            // loss.
            if (QFileInfo::exists(copy))
                return QDir::cleanPath(copy);
        }
        return subscription.file;
    }
    return QDir(folder()).filePath(subscription.file);
}

QString freshListFileName(const SubscriptionRecord &record)
{
    QSet<QString> used;
    for (const FilterSubscription &s : record.subscriptions)
        used.insert(s.file);
    // Counts up from 1 and returns the first name the record does not use: with "List 1.txt" and
    // "List 3.txt" taken it gives "List 2.txt". Files on disk that no subscription names are not
    // considered.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("List %1.txt").arg(n);
        if (!used.contains(name))
            return name;
    }
}

bool looksLikeFilterList(const QByteArray &bytes, QString *error)
{
    if (bytes.size() > kMaxListDownloadBytes) {
        *error = QStringLiteral("The file is larger than %1 MB, more than a filter list may have.")
                     .arg(kMaxListDownloadBytes >> 20);
        return false;
    }
    if (bytes.contains('\0')) {
        *error = QStringLiteral("The file holds binary data, not a filter list.");
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The text is decoded only to learn whether the bytes are valid UTF-8; a decoding error
    // refuses the file.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        *error = QStringLiteral("The file is not UTF-8 text, so it is not a filter list.");
        return false;
    }
    // Only the first 512 characters, trimmed and lowercased, are looked at, so "  <HTML>" is
    // recognised as a page.
    const QString head = text.left(512).trimmed().toLower();
    if (head.startsWith(QLatin1String("<!doctype")) || head.startsWith(QLatin1String("<html"))
        || head.startsWith(QLatin1String("<?xml"))) {
        *error = QStringLiteral("The address gave a web page, not a filter list.");
        return false;
    }
    // A list names itself in its first line or holds rules; a file of prose
    // holds lines with blanks that no rule has.
    int rules = 0;
    int prose = 0;
    // Splitting at LF alone is enough: trimmed() then drops the CR of a CR LF line ending.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('!')) || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype dollar = line.indexOf(QLatin1Char('$'));
        const QStringView pattern = dollar < 0 ? line : line.left(dollar);
        // The options part after '$' is ignored, and element-hiding rules may contain blanks:
        // "||ads.example^" and "example.com##.ad .banner" count as rules, "Buy it now" as prose.
        if (pattern.contains(QLatin1Char(' ')) && !line.contains(QLatin1String("##")))
            ++prose;
        else
            ++rules;
    }
    // A "[Adblock" header accepts the file outright; otherwise at most one prose line per four
    // rules is allowed, so 10 rules with 2 prose lines pass and 10 with 3 fail.
    if (text.startsWith(QLatin1String("[Adblock")) || (rules > 0 && prose * 4 <= rules))
        return true;
    *error = rules == 0 && prose == 0 ? QStringLiteral("The file holds no filter rules.")
                        : QStringLiteral("The file does not read as a filter list: most of its lines are not rules.");
    return false;
}

QString titleOfList(const QByteArray &bytes)
{
    // Only the first 4096 bytes are searched, and only the first "! Title:" line counts: "! Title:
    // EasyList\r" gives "EasyList", trimmed of blanks and CR.
    const QByteArray head = bytes.left(4096);
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith("! Title:"))
            return QString::fromUtf8(t.mid(8)).trimmed();
    }
    return {};
}

} // namespace FilterSubscriptions
