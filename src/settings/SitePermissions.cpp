/*
 * Keeps the user's per-site answers to permission requests in a JSON file and reads them back as
 * answers. FEATURE_KEYS maps each feature to its key in the file, in both directions.
 * sitePermissionsFileText and readSitePermissionsFileText convert between the nested map and the
 * versioned JSON text. SitePermissionStore holds the table in memory: load fills it from the file,
 * and each changing call edits the table first and then calls save, which rewrites the whole file.
 * A file that failed to load sets m_keepDamaged, so the first save copies it aside before
 * replacing it.
 */
#include "settings/SitePermissions.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One row of the feature-to-key table; the key is the feature's name in the file.
struct FeatureKey
{
    SiteFeature feature;
    const char *key;
};

// Both lookups scan this table in order; a feature missing here gets an empty key, and an unknown
// key gives nullopt.
constexpr FeatureKey FEATURE_KEYS[] = {
    {SiteFeature::Notifications, "notifications"},
    {SiteFeature::Location, "location"},
    {SiteFeature::Camera, "camera"},
    {SiteFeature::Microphone, "microphone"},
    {SiteFeature::MouseLock, "mouse-lock"},
    {SiteFeature::AutomaticDownloads, "automatic-downloads"},
};

// The only two answer texts ever stored; any other text found in the file reads back as Ask.
const QString ALLOW = QStringLiteral("allow");
const QString BLOCK = QStringLiteral("block");
// Written into every file and required on reading; a file with another or no "version" is refused
// whole.
constexpr int FILE_VERSION = 1;

} // namespace

QString siteFeatureKey(SiteFeature feature)
{
    for (const FeatureKey &entry : FEATURE_KEYS)
        if (entry.feature == feature)
            return QLatin1String(entry.key);
    // Reached only for a feature that has no row in FEATURE_KEYS.
    return QString();
}

std::optional<SiteFeature> siteFeatureFromKey(const QString &key)
{
    for (const FeatureKey &entry : FEATURE_KEYS)
        if (key == QLatin1String(entry.key))
            return entry.feature;
    return std::nullopt;
}

// Copies every site's answers, known keys or not, into a nested object, so entries this code does
// not understand are written back unchanged.
QByteArray sitePermissionsFileText(const SitePermissionTable &table)
{
    QJsonObject sites;
    for (auto site = table.cbegin(); site != table.cend(); ++site) {
        QJsonObject answers;
        for (auto it = site.value().cbegin(); it != site.value().cend(); ++it)
            answers.insert(it.key(), it.value());
        sites.insert(site.key(), answers);
    }
    QJsonObject root;
    root.insert(QStringLiteral("version"), FILE_VERSION);
    root.insert(QStringLiteral("sites"), sites);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Any structural problem rejects the whole text instead of skipping the bad part, which lets load
// keep the damaged file aside; error, when not null, receives the reason.
std::optional<SitePermissionTable> readSitePermissionsFileText(const QByteArray &text,
                                                               QString *error)
{
    // Sets the optional error text and yields the empty result, so each check below ends in a
    // single return.
    auto fail = [error](const QString &why) -> std::optional<SitePermissionTable> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON (%1 at byte %2)")
                        .arg(parseError.errorString())
                        .arg(parseError.offset));
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    // toInt(-1) makes a missing or non-numeric version read as -1, which never equals
    // FILE_VERSION.
    if (root.value(QStringLiteral("version")).toInt(-1) != FILE_VERSION)
        return fail(QStringLiteral("unknown version"));
    const QJsonValue sitesValue = root.value(QStringLiteral("sites"));
    if (!sitesValue.isObject())
        return fail(QStringLiteral("no \"sites\" object"));
    SitePermissionTable table;
    const QJsonObject sites = sitesValue.toObject();
    for (auto site = sites.constBegin(); site != sites.constEnd(); ++site) {
        if (!site.value().isObject())
            return fail(QStringLiteral("the answers of \"%1\" are not an object").arg(site.key()));
        const QJsonObject answers = site.value().toObject();
        QMap<QString, QString> row;
        for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
            if (!it.value().isString())
                return fail(QStringLiteral("an answer of \"%1\" is not text").arg(site.key()));
            row.insert(it.key(), it.value().toString());
        }
        // A site whose answers object is empty is dropped, so the table never holds an empty row,
        // the same rule setAnswer keeps when it erases an emptied site.
        if (!row.isEmpty())
            table.insert(site.key(), row);
    }
    return table;
}

SitePermissionStore::SitePermissionStore(QString path)
    : m_path(std::move(path))
{
}

// Clears the table and the damaged flag first, so a reload never mixes in old answers. An empty
// path or a missing file is success with no answers; a file that cannot be opened or parsed leaves
// the table empty and returns false.
bool SitePermissionStore::load(QString *error)
{
    m_table.clear();
    m_keepDamaged = false;
    if (m_path.isEmpty())
        return true;
    QFile file(m_path);
    if (!file.exists())
        return true;
    QString why;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
    } else if (auto table = readSitePermissionsFileText(file.readAll(), &why)) {
        m_table = *table;
        return true;
    }
    // Set for open failures and parse failures alike; the next save copies the file aside before
    // replacing it.
    m_keepDamaged = true;
    if (error)
        *error = QStringLiteral("The site permissions in \"%1\" could not be read: %2.")
                     .arg(m_path, why);
    return false;
}

SiteAnswer SitePermissionStore::answer(const QString &origin, SiteFeature feature) const
{
    // A missing origin or key yields an empty string through QMap::value, which matches neither
    // text and so gives Ask.
    const QString value = m_table.value(origin).value(siteFeatureKey(feature));
    if (value == ALLOW)
        return SiteAnswer::Allow;
    if (value == BLOCK)
        return SiteAnswer::Block;
    return SiteAnswer::Ask;
}

bool SitePermissionStore::setAnswer(const QString &origin, SiteFeature feature, SiteAnswer answer,
                                    QString *error)
{
    // An empty origin stores nothing and still reports success.
    if (origin.isEmpty())
        return true;
    const QString key = siteFeatureKey(feature);
    // Ask is stored as the key's absence, never as a text; when there is nothing to remove, no
    // write happens.
    if (answer == SiteAnswer::Ask) {
        auto site = m_table.find(origin);
        if (site == m_table.end() || !site->contains(key))
            return true;
        site->remove(key);
        // Erases the emptied site so sites() does not list origins with no answers left.
        if (site->isEmpty())
            m_table.erase(site);
    } else {
        // operator[] creates the site's row on its first answer; the change in memory stands even
        // if save fails below.
        m_table[origin].insert(key, answer == SiteAnswer::Allow ? ALLOW : BLOCK);
    }
    return save(error);
}

bool SitePermissionStore::forgetSite(const QString &origin, QString *error)
{
    // Nothing removed means nothing to write.
    if (!m_table.remove(origin))
        return true;
    return save(error);
}

bool SitePermissionStore::forgetAll(QString *error)
{
    // A damaged file still waiting to be kept aside forces a save even when the table is already
    // empty.
    if (m_table.isEmpty() && !m_keepDamaged)
        return true;
    m_table.clear();
    return save(error);
}

bool SitePermissionStore::save(QString *error)
{
    if (m_path.isEmpty())
        return true;
    if (m_keepDamaged) {
        // What could not be read is the user's still: it stays beside the new file.
        const QString kept = m_path + QStringLiteral(".damaged");
        // Removes an older copy first, because QFile::copy does not overwrite an existing target.
        QFile::remove(kept);
        // A failed copy counts only while the original still exists. Returning false leaves
        // m_keepDamaged set, so the original is not overwritten and the next save tries the copy
        // again.
        if (!QFile::copy(m_path, kept) && QFile::exists(m_path)) {
            if (error)
                *error = QStringLiteral("The damaged file \"%1\" could not be kept as \"%2\".")
                             .arg(m_path, kept);
            return false;
        }
        // Cleared only after the copy succeeded; later saves replace the file without copying.
        m_keepDamaged = false;
    }
    return writeFileAtomically(m_path, sitePermissionsFileText(m_table), error);
}

// Describes one request only, chosen by priority: camera and microphone together, then each alone,
// then the other features in table order. With none of the six features, wants stays empty.
QString sitePermissionQuestionText(const QString &site, const QList<SiteFeature> &features)
{
    const bool camera = features.contains(SiteFeature::Camera);
    const bool microphone = features.contains(SiteFeature::Microphone);
    QString wants;
    if (camera && microphone)
        wants = QStringLiteral("use your camera and microphone");
    else if (camera)
        wants = QStringLiteral("use your camera");
    else if (microphone)
        wants = QStringLiteral("use your microphone");
    else if (features.contains(SiteFeature::Notifications))
        wants = QStringLiteral("show notifications");
    else if (features.contains(SiteFeature::Location))
        wants = QStringLiteral("know your location");
    else if (features.contains(SiteFeature::MouseLock))
        wants = QStringLiteral("lock your mouse pointer");
    else if (features.contains(SiteFeature::AutomaticDownloads))
        wants = QStringLiteral("download multiple files");
    // For example, site "a.test" with Camera and Notifications gives "a.test wants to use your
    // camera."
    return QStringLiteral("%1 wants to %2.").arg(site, wants);
}
