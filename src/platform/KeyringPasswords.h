#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QThreadPool;

// A sign-in kept for a site: the user name (passwords are fetched one at a
// time, when they are needed).
struct SavedSignIn
{
    QString origin;
    QString userName;
    bool operator==(const SavedSignIn &) const = default;
};

// The browser's saved sign-ins, kept in the desktop's keyring through the
// Secret Service (libsecret), never in a file of the browser's: one item per
// site and user name holding the password, and one per site the user never
// wants passwords saved for. The keyring may ask the user to unlock it, so
// every call runs on a thread of its own, one after another in the order
// asked, and answers later on the thread that owns this object. Passwords
// are never logged.
class KeyringPasswords : public QObject
{
    Q_OBJECT
public:
    explicit KeyringPasswords(QObject *parent = nullptr);
    ~KeyringPasswords() override;

    // ok false: no keyring answered (or it refused); `error` says why.
    struct Status
    {
        bool ok = true;
        QString error;
    };
    struct Saved
    {
        Status status;
        bool never = false;                  // the site is one never to save for: nothing saved
        bool unchanged = false;              // the same password was kept already
        std::optional<QString> previous;     // the password it replaced, if any
    };
    struct Credential
    {
        QString userName;
        QString password;
    };

    // Saves the password for the site and user name, unless the site is one
    // never to save for or the same password is kept already.
    void save(const QString &origin, const QString &userName, const QString &password,
              std::function<void(Saved)> done);
    // Puts back what a save replaced: the previous password, or nothing.
    void restore(const QString &origin, const QString &userName,
                 const std::optional<QString> &previous, std::function<void(Status)> done = {});
    // The sign-ins of one site, the last saved first.
    void lookup(const QString &origin, std::function<void(Status, QList<Credential>)> done);
    void password(const QString &origin, const QString &userName,
                  std::function<void(Status, std::optional<QString>)> done);
    void remove(const QString &origin, const QString &userName, std::function<void(Status)> done = {});
    // Every saved sign-in (sorted by site, then user name) and the sites
    // never to save for.
    void list(std::function<void(Status, QList<SavedSignIn>, QStringList)> done);
    void setNever(const QString &origin, bool never, std::function<void(Status)> done = {});
    void removeAll(std::function<void(Status)> done = {});

    // Waits until every call asked so far has run (for the browser's close).
    void waitForPending(int timeoutMs);

private:
    template <typename Result>
    void run(std::function<Result()> work, std::function<void(Result)> done);

    QThreadPool *m_worker = nullptr;
};
