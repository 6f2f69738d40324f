/*
 * Starts a private dbus-daemon from a configuration written into the object's temporary folder,
 * reads the bus address the daemon prints on its standard output, and exports it as the process's
 * session bus address. startKeyring then runs a keyring daemon on that bus, with its data, runtime
 * and home folders inside the same temporary folder, and polls the bus until the secrets service
 * is registered. It uses m_address, so it needs a successful start first. Each start method
 * returns false and writes the reason into `why`. The destructor stops the keyring before the bus.
 */
#include "support/TestSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Asks the process to terminate, kills it if it hasn't ended within three seconds, then destroys
// it; an empty pointer, for a process never started, is left alone.
void stop(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
    process.reset();
}

} // namespace

TestSessionBus::TestSessionBus() = default;

TestSessionBus::~TestSessionBus()
{
    // Keyring first: it is a client of the bus, so it ends while the bus it talks to is still
    // running.
    stop(m_keyring);
    stop(m_bus);
}

bool TestSessionBus::start(QString *why)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        *why = QStringLiteral("dbus-daemon is not installed (Debian package dbus-daemon)");
        return false;
    }
    // A bus that starts no service on demand: with the usual session
    // configuration, the first keyring call would start the machine's own
    // keyring daemon on the user's real keyring folder.
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(m_dir.path())
                   .toUtf8());
    file.close();
    m_bus = std::make_unique<QProcess>();
    m_bus->setProcessChannelMode(QProcess::SeparateChannels);
    // --nofork keeps the daemon a direct child that QProcess can stop, and --print-address=1
    // writes the bus address to file descriptor 1, the stdout read below.
    m_bus->start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                          QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_bus->waitForStarted(5000)) {
        *why = QStringLiteral("dbus-daemon did not start: ") + m_bus->errorString();
        return false;
    }
    // Polls in 200 ms steps for up to ten seconds until a whole line is buffered; if none arrives,
    // readLine yields an empty address and the daemon's stderr becomes the reason.
    QDeadlineTimer deadline(10000);
    while (!m_bus->canReadLine() && !deadline.hasExpired())
        m_bus->waitForReadyRead(200);
    m_address = QString::fromUtf8(m_bus->readLine()).trimmed();
    if (m_address.isEmpty()) {
        *why = QStringLiteral("dbus-daemon gave no address: ")
               + QString::fromUtf8(m_bus->readAllStandardError());
        return false;
    }
    // Qt reads this variable when the process first connects to the session bus, so it must be set
    // before that happens.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

bool TestSessionBus::startKeyring(QString *why)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (daemon.isEmpty()) {
        *why = QStringLiteral("gnome-keyring-daemon is not installed (Debian package gnome-keyring)");
        return false;
    }
    // Fresh data, runtime and home folders under the temporary folder, so the keyring writes its
    // files there and not into the user's own folders.
    for (const char *folder : {"data", "run", "home"})
        QDir(m_dir.path()).mkpath(QLatin1String(folder));
    // Owner-only access, the mode expected of an XDG_RUNTIME_DIR.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    // An inherited value would point the daemon at a keyring outside the test folder.
    env.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    m_keyring = std::make_unique<QProcess>();
    m_keyring->setProcessEnvironment(env);
    // With --unlock the daemon reads the unlock password from stdin, which is why the password is
    // written and the write channel closed below.
    m_keyring->start(daemon, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                              QStringLiteral("--components=secrets")});
    if (!m_keyring->waitForStarted(5000)) {
        *why = QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring->errorString();
        return false;
    }
    // The login keyring is made and unlocked with this; it exists only here.
    m_keyring->write("test-only keyring password");
    m_keyring->waitForBytesWritten(5000);
    // Closing stdin marks the end of the password.
    m_keyring->closeWriteChannel();
    // A connection of its own: the process's session bus connection is the
    // browser's and must be made only after the keyring is there.
    QDBusConnection probe = QDBusConnection::connectToBus(m_address, QStringLiteral("keyring-probe"));
    QDeadlineTimer deadline(15000);
    bool up = false;
    // Checks every 100 ms for up to 15 seconds and gives up early if the daemon exits.
    while (!deadline.hasExpired() && m_keyring->state() == QProcess::Running) {
        if (probe.isConnected() && probe.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
            up = true;
            break;
        }
        m_keyring->waitForFinished(100); // a pause that also serves the process's pipes
    }
    // Removes the named probe connection so it doesn't stay registered in Qt's connection list.
    QDBusConnection::disconnectFromBus(QStringLiteral("keyring-probe"));
    // The reason carries whether the daemon is still running, its exit code and everything it
    // wrote to stderr and stdout.
    if (!up) {
        *why = QStringLiteral("the keyring did not come up (%1, exit %2): %3 %4")
                   .arg(m_keyring->state() == QProcess::Running ? "running" : "ended")
                   .arg(m_keyring->exitCode())
                   .arg(QString::fromUtf8(m_keyring->readAllStandardError()),
                        QString::fromUtf8(m_keyring->readAllStandardOutput()));
        return false;
    }
    return true;
}
