#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One browser per data folder. Two copies on one folder would share the
// settings, the lists, the engine's profile and the record of the open tabs,
// so a later start hands its address to the copy already running there and
// ends. The copies find each other through a local socket named after the
// folder's canonical path, in a folder only this user can enter, and each
// side checks that the other runs as this user before reading or writing.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    QString serverName() const { return m_serverName; }

    // Hands `address` (empty: a new tab at the home page) to the copy running
    // on this folder and waits for its answer. Blocking; works before the
    // application object exists.
    enum class Answer { NoneRunning, Taken, Refused };
    Answer sendToRunning(const QString &address, int timeoutMs = 10000);

    enum class Claim { Claimed, AnotherRunning, Failed };
    // Becomes the copy for this folder: listens on the folder's name, taking
    // over a name left behind by a copy that ended without closing. Needs
    // the application object, whose event loop delivers what arrives.
    Claim listen();
    bool isListening() const;
    // The browser is ending: later starts, the restart among them, no longer
    // wait for this one, and the name is free.
    void stopListening();

    // The socket's full path: "tarvolo-" and a hash of the folder's
    // canonical path (the same for every spelling of the folder and short
    // enough for a socket's path) in socketFolderFor(dataFolder).
    static QString serverNameFor(const QString &dataFolder);
    // $XDG_RUNTIME_DIR when it is a private folder of this user, else
    // INSTANCE_FOLDER in the data folder (made private by listen()).
    static QString socketFolderFor(const QString &dataFolder);
    // Whether the process at the other end of a connected local socket runs
    // as this user (SO_PEERCRED).
    static bool peerIsThisUser(qintptr socketDescriptor);

    static constexpr char INSTANCE_FOLDER[] = "Instance Socket";
    // The folder's canonical path, also for a folder that does not exist
    // yet (its nearest existing parent is resolved).
    static QString canonicalFolder(const QString &folder);

    // The message on the socket: a tag, the payload's length and the
    // address in UTF-8.
    static QByteArray encodeMessage(const QString &address);
    // The address of a complete message; nothing for a message that is torn,
    // too long, of another kind or carries an address the browser must not
    // open (control characters, text that could pass for an option).
    // `complete` tells whether more bytes could still make it whole.
    static std::optional<QString> decodeMessage(const QByteArray &bytes, bool *complete = nullptr);

    static constexpr int MAX_ADDRESS_BYTES = 256 * 1024;

Q_SIGNALS:
    // Another start asked for this address; empty for the home page.
    void addressReceived(const QString &address);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    bool someoneAnswers();
    bool makeSocketFolder() const;

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
