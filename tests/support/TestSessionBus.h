#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A D-Bus session bus of the test's own (dbus-daemon), made the process's
// session bus before anything talks to one, and, on it, a desktop keyring
// (gnome-keyring's Secret Service) in a fresh folder, unlocked with a
// password that exists only for the test. Both end with the object. Start
// before the engine and before anything uses the session bus.
class TestSessionBus
{
public:
    TestSessionBus();
    ~TestSessionBus();

    // False, with the reason, when the bus cannot run here.
    bool start(QString *why);
    // Starts the keyring on the bus; false with the reason when it cannot.
    bool startKeyring(QString *why);
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    QString m_address;
};
