// libsecret's headers come before Qt's: GLib names struct members
// "signals", which Qt defines as a keyword.
#include <libsecret/secret.h>

#include "platform/KeyringPasswords.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <tuple>

namespace {

const char *const KIND_PASSWORD = "password";
const char *const KIND_NEVER = "never";

const SecretSchema *signInSchema()
{
    static const SecretSchema schema = {
        "net.tarvolo.Tarvolo.SignIn",
        SECRET_SCHEMA_NONE,
        {
            {"origin", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"saved", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

using Attributes = QMap<QByteArray, QByteArray>;

// A GHashTable of the attributes, freed with the object.
class AttributeTable
{
public:
    explicit AttributeTable(const Attributes &attributes)
        : m_table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free))
    {
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            g_hash_table_insert(m_table, g_strdup(it.key().constData()),
                                g_strdup(it.value().constData()));
    }
    ~AttributeTable() { g_hash_table_unref(m_table); }
    AttributeTable(const AttributeTable &) = delete;
    AttributeTable &operator=(const AttributeTable &) = delete;
    GHashTable *get() const { return m_table; }

private:
    GHashTable *m_table;
};

KeyringPasswords::Status statusOf(GError *error)
{
    KeyringPasswords::Status status;
    if (error) {
        status.ok = false;
        status.error = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    return status;
}

Attributes signInAttributes(const QString &origin, const QString &userName)
{
    return {{"origin", origin.toUtf8()}, {"username", userName.toUtf8()}, {"kind", KIND_PASSWORD}};
}

Attributes neverAttributes(const QString &origin)
{
    return {{"origin", origin.toUtf8()}, {"kind", KIND_NEVER}};
}

struct Found
{
    Attributes attributes;
    std::optional<QString> secret;
};

// The items that match, with their secrets when asked for.
KeyringPasswords::Status search(const Attributes &attributes, bool withSecrets, QList<Found> *found)
{
    GError *error = nullptr;
    AttributeTable table(attributes);
    const int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK
                      | (withSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0);
    GList *items = secret_password_searchv_sync(signInSchema(), table.get(), SecretSearchFlags(flags),
                                                nullptr, &error);
    if (error)
        return statusOf(error);
    for (GList *at = items; at; at = at->next) {
        auto *item = SECRET_RETRIEVABLE(at->data);
        Found entry;
        GHashTable *itemAttributes = secret_retrievable_get_attributes(item);
        GHashTableIter iter;
        gpointer key, value;
        g_hash_table_iter_init(&iter, itemAttributes);
        while (g_hash_table_iter_next(&iter, &key, &value))
            entry.attributes.insert(QByteArray(static_cast<const char *>(key)),
                                    QByteArray(static_cast<const char *>(value)));
        g_hash_table_unref(itemAttributes);
        if (withSecrets) {
            GError *secretError = nullptr;
            if (SecretValue *value = secret_retrievable_retrieve_secret_sync(item, nullptr, &secretError)) {
                if (const gchar *text = secret_value_get_text(value))
                    entry.secret = QString::fromUtf8(text);
                secret_value_unref(value);
            }
            if (secretError)
                g_error_free(secretError);
        }
        found->append(entry);
    }
    g_list_free_full(items, g_object_unref);
    return {};
}

KeyringPasswords::Status clear(const Attributes &attributes);

// Only the attributes of the schema: the keyring adds its own (such as
// "xdg:schema"), which a search or removal by the schema refuses.
Attributes schemaAttributes(const Attributes &attributes)
{
    Attributes known;
    for (const char *name : {"origin", "username", "kind", "saved"})
        if (attributes.contains(name))
            known.insert(name, attributes.value(name));
    return known;
}

KeyringPasswords::Status store(const Attributes &attributes, const QString &label,
                               const QString &secret)
{
    GError *error = nullptr;
    Attributes stamped = attributes;
    // The newest sign-in of a site is filled first.
    const QByteArray stamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    stamped.insert("saved", stamp);
    AttributeTable table(stamped);
    QByteArray bytes = secret.toUtf8();
    secret_password_storev_sync(signInSchema(), table.get(), SECRET_COLLECTION_DEFAULT,
                                label.toUtf8().constData(), bytes.constData(), nullptr, &error);
    bytes.fill('\0');
    if (error)
        return statusOf(error);
    // Written first, then the older items of the site and user name go: a
    // keyring that refuses the write leaves the old password in place.
    QList<Found> items;
    if (KeyringPasswords::Status listed = search(attributes, false, &items); !listed.ok)
        return listed;
    for (const Found &item : items)
        if (item.attributes.value("saved") != stamp)
            if (KeyringPasswords::Status cleared = clear(schemaAttributes(item.attributes)); !cleared.ok)
                return cleared;
    return {};
}

KeyringPasswords::Status clear(const Attributes &attributes)
{
    GError *error = nullptr;
    AttributeTable table(attributes);
    secret_password_clearv_sync(signInSchema(), table.get(), nullptr, &error);
    return statusOf(error);
}

QString signInLabel(const QString &origin, const QString &userName)
{
    return QStringLiteral("Tarvolo sign-in: %1 (%2)").arg(origin, userName);
}

} // namespace

KeyringPasswords::KeyringPasswords(QObject *parent)
    : QObject(parent)
    , m_worker(new QThreadPool(this))
{
    // One thread: the calls run in the order they were asked.
    m_worker->setMaxThreadCount(1);
    m_worker->setExpiryTimeout(-1);
}

KeyringPasswords::~KeyringPasswords()
{
    m_worker->waitForDone();
}

void KeyringPasswords::waitForPending(int timeoutMs)
{
    m_worker->waitForDone(timeoutMs);
}

template <typename Result>
void KeyringPasswords::run(std::function<Result()> work, std::function<void(Result)> done)
{
    QPointer<KeyringPasswords> self(this);
    m_worker->start([self, work = std::move(work), done = std::move(done)] {
        Result result = work();
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, result = std::move(result), done] {
                if (self && done)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

void KeyringPasswords::save(const QString &origin, const QString &userName,
                            const QString &password, std::function<void(Saved)> done)
{
    run<Saved>(
        [origin, userName, password] {
            Saved saved;
            QList<Found> found;
            saved.status = search(neverAttributes(origin), false, &found);
            if (!saved.status.ok)
                return saved;
            if (!found.isEmpty()) {
                saved.never = true;
                return saved;
            }
            saved.status = search(signInAttributes(origin, userName), true, &found);
            if (!saved.status.ok)
                return saved;
            if (!found.isEmpty()) {
                saved.previous = found.first().secret.value_or(QString());
                if (saved.previous == password) {
                    saved.unchanged = true;
                    return saved;
                }
            }
            saved.status = store(signInAttributes(origin, userName), signInLabel(origin, userName), password);
            return saved;
        },
        std::move(done));
}

void KeyringPasswords::restore(const QString &origin, const QString &userName,
                               const std::optional<QString> &previous,
                               std::function<void(Status)> done)
{
    run<Status>(
        [origin, userName, previous] {
            if (previous)
                return store(signInAttributes(origin, userName), signInLabel(origin, userName), *previous);
            return clear(signInAttributes(origin, userName));
        },
        std::move(done));
}

void KeyringPasswords::lookup(const QString &origin,
                              std::function<void(Status, QList<Credential>)> done)
{
    using Answer = std::pair<Status, QList<Credential>>;
    run<Answer>(
        [origin] {
            QList<Found> found;
            Attributes attributes{{"origin", origin.toUtf8()}, {"kind", KIND_PASSWORD}};
            const Status status = search(attributes, true, &found);
            std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
                return a.attributes.value("saved").toLongLong() > b.attributes.value("saved").toLongLong();
            });
            QList<Credential> credentials;
            for (const Found &entry : found)
                if (entry.secret)
                    credentials.append({QString::fromUtf8(entry.attributes.value("username")), *entry.secret});
            return Answer{status, credentials};
        },
        [done](Answer answer) {
            if (done)
                done(answer.first, answer.second);
        });
}

void KeyringPasswords::password(const QString &origin, const QString &userName,
                                std::function<void(Status, std::optional<QString>)> done)
{
    using Answer = std::pair<Status, std::optional<QString>>;
    run<Answer>(
        [origin, userName] {
            QList<Found> found;
            const Status status = search(signInAttributes(origin, userName), true, &found);
            return Answer{status, found.isEmpty() ? std::nullopt : found.first().secret};
        },
        [done](Answer answer) {
            if (done)
                done(answer.first, answer.second);
        });
}

void KeyringPasswords::remove(const QString &origin, const QString &userName,
                              std::function<void(Status)> done)
{
    run<Status>([origin, userName] { return clear(signInAttributes(origin, userName)); },
                std::move(done));
}

void KeyringPasswords::list(std::function<void(Status, QList<SavedSignIn>, QStringList)> done)
{
    struct Answer
    {
        Status status;
        QList<SavedSignIn> signIns;
        QStringList never;
    };
    run<Answer>(
        [] {
            Answer answer;
            QList<Found> found;
            answer.status = search({}, false, &found);
            for (const Found &entry : found) {
                const QString origin = QString::fromUtf8(entry.attributes.value("origin"));
                if (entry.attributes.value("kind") == KIND_NEVER)
                    answer.never << origin;
                else
                    answer.signIns.append({origin, QString::fromUtf8(entry.attributes.value("username"))});
            }
            std::sort(answer.signIns.begin(), answer.signIns.end(),
                      [](const SavedSignIn &a, const SavedSignIn &b) {
                          return std::tie(a.origin, a.userName) < std::tie(b.origin, b.userName);
                      });
            answer.never.sort();
            answer.never.removeDuplicates();
            return answer;
        },
        [done](Answer answer) {
            if (done)
                done(answer.status, answer.signIns, answer.never);
        });
}

void KeyringPasswords::setNever(const QString &origin, bool never, std::function<void(Status)> done)
{
    run<Status>(
        [origin, never] {
            if (!never)
                return clear(neverAttributes(origin));
            return store(neverAttributes(origin),
                         QStringLiteral("Tarvolo: never save passwords for %1").arg(origin),
                         QStringLiteral("never"));
        },
        std::move(done));
}

void KeyringPasswords::removeAll(std::function<void(Status)> done)
{
    run<Status>([] { return clear({}); }, std::move(done));
}
