#include "app/SingleInstance.h"

#include "platform/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The tag names the message's kind and its version.
const QByteArray TAG = "TVA1";
constexpr qsizetype HEADER_SIZE = 8; // tag and a 32-bit length, big-endian
const char TAKEN = 0x06;
const char REFUSED = 0x15;
// A start that connects and then sends nothing must not hold a socket for long.
constexpr int IDLE_CONNECTION_MS = 5000;
constexpr int NAME_HASH_HEX_DIGITS = 24;

// What the command line could have formed (startAddressFromArguments): nothing,
// an address naming "http", or a file address with an absolute path.
bool isStartAddress(const QString &address)
{
    if (address.isEmpty())
        return true;
    for (const QChar c : address)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    if (address.trimmed().startsWith(QLatin1Char('-')))
        return false;
    return address.contains(QLatin1String("http"), Qt::CaseInsensitive)
           || address.startsWith(QLatin1String("file:///"));
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_serverName(serverNameFor(dataFolder))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::canonicalFolder(const QString &folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    for (const QString &part : missing)
        canonical = QDir(canonical).filePath(part);
    return QDir::cleanPath(canonical);
}

QString SingleInstance::serverNameFor(const QString &dataFolder)
{
    const QByteArray hash = QCryptographicHash::hash(canonicalFolder(dataFolder).toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QDir(socketFolderFor(dataFolder))
        .filePath(QStringLiteral("tarvolo-") + QString::fromLatin1(hash.toHex().left(NAME_HASH_HEX_DIGITS)));
}

// Not the shared temporary folder, where another user could make the name
// first and be handed the addresses (reset links, local files) of every start.
QString SingleInstance::socketFolderFor(const QString &dataFolder)
{
    const QString runtime = PrivateFolder::runtimeFolder();
    if (!runtime.isEmpty())
        return runtime;
    return QDir(canonicalFolder(dataFolder)).filePath(QString::fromLatin1(INSTANCE_FOLDER));
}

bool SingleInstance::peerIsThisUser(qintptr socketDescriptor)
{
    struct ucred peer = {};
    socklen_t size = sizeof(peer);
    if (socketDescriptor < 0
        || ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || size != sizeof(peer))
        return false;
    return peer.uid == ::geteuid();
}

bool SingleInstance::makeSocketFolder() const
{
    return PrivateFolder::make(QFileInfo(m_serverName).absolutePath());
}

QByteArray SingleInstance::encodeMessage(const QString &address)
{
    const QByteArray payload = address.toUtf8();
    QByteArray message = TAG;
    message.resize(HEADER_SIZE);
    qToBigEndian(quint32(payload.size()), message.data() + TAG.size());
    return message + payload;
}

std::optional<QString> SingleInstance::decodeMessage(const QByteArray &bytes, bool *complete)
{
    const auto finish = [complete](bool whole, std::optional<QString> address) {
        if (complete)
            *complete = whole;
        return address;
    };
    if (!TAG.startsWith(bytes.left(TAG.size())))
        return finish(true, std::nullopt);
    if (bytes.size() < HEADER_SIZE)
        return finish(false, std::nullopt);
    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + TAG.size());
    if (length > quint32(MAX_ADDRESS_BYTES))
        return finish(true, std::nullopt);
    if (bytes.size() < HEADER_SIZE + qsizetype(length))
        return finish(false, std::nullopt);
    if (bytes.size() > HEADER_SIZE + qsizetype(length))
        return finish(true, std::nullopt);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString address = utf8(bytes.mid(HEADER_SIZE));
    if (utf8.hasError() || !isStartAddress(address))
        return finish(true, std::nullopt);
    return finish(true, address);
}

SingleInstance::Answer SingleInstance::sendToRunning(const QString &address, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (!PrivateFolder::isPrivate(QFileInfo(m_serverName).absolutePath()))
        return Answer::NoneRunning;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return Answer::NoneRunning;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return Answer::NoneRunning;
    }
    socket.write(encodeMessage(address));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return Answer::NoneRunning;
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return Answer::NoneRunning;
    }
    char answer = 0;
    if (!socket.getChar(&answer))
        return Answer::NoneRunning;
    return answer == TAKEN ? Answer::Taken : Answer::Refused;
}

bool SingleInstance::someoneAnswers()
{
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    // A listener of another user is nobody this browser talks to.
    const bool connected = probe.waitForConnected(1000) && peerIsThisUser(probe.socketDescriptor());
    probe.abort();
    return connected;
}

SingleInstance::Claim SingleInstance::listen()
{
    if (isListening())
        return Claim::Claimed;
    if (!makeSocketFolder())
        return Claim::Failed;
    // Without socket options: with them Qt renames its socket over the
    // name, taking it from a browser that runs.
    auto server = std::make_unique<QLocalServer>(this);
    if (!server->listen(m_serverName)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError)
            return Claim::Failed;
        if (someoneAnswers())
            return Claim::AnotherRunning;
        // Left behind by a copy that did not end properly.
        QLocalServer::removeServer(m_serverName);
        if (!server->listen(m_serverName))
            return someoneAnswers() ? Claim::AnotherRunning : Claim::Failed;
    }
    // Only this user may hand addresses to the browser.
    QFile::setPermissions(server->fullServerName(), QFile::ReadOwner | QFile::WriteOwner);
    m_server = server.release();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return Claim::Claimed;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::stopListening()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(IDLE_CONNECTION_MS, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    bool complete = false;
    const std::optional<QString> address =
        decodeMessage(socket->peek(HEADER_SIZE + MAX_ADDRESS_BYTES + 1), &complete);
    if (!complete)
        return;
    // The start that sent it ends either way: the data folder is taken.
    socket->readAll();
    socket->write(address ? &TAKEN : &REFUSED, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (!address)
        return;
    // Opening a tab runs events; the socket's handler must be over by then.
    QMetaObject::invokeMethod(
        this, [this, opened = *address] { Q_EMIT addressReceived(opened); }, Qt::QueuedConnection);
}
