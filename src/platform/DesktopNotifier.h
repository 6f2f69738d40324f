#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QSystemTrayIcon;

// Desktop notifications: the freedesktop notification service on the
// session bus (org.freedesktop.Notifications), or a message of a tray icon
// where no such service answers. Titles and texts are shown as plain text.
class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    static DesktopNotifier &instance();

    // Shows a notification; `clicked` runs when the user clicks it, `gone`
    // when it is closed by the user or the desktop (neither after close()).
    // Returns the browser's number for it.
    quint64 show(const QString &title, const QString &text, std::function<void()> clicked,
                 std::function<void()> gone);
    void close(quint64 id);

    // The service's name, on the session bus.
    static QString serviceName();

    // Whether the service marks up texts, so that they must be escaped.
    static QString bodyText(const QString &text, bool serviceReadsMarkup);

private:
    explicit DesktopNotifier(QObject *parent = nullptr);
    void showInTray(quint64 id, const QString &title, const QString &text);
    Q_SLOT void onActionInvoked(uint serviceId, const QString &action);
    Q_SLOT void onClosed(uint serviceId, uint reason);
    bool serviceReadsMarkup();

    struct Shown
    {
        uint serviceId = 0;
        std::function<void()> clicked;
        std::function<void()> gone;
    };
    QHash<quint64, Shown> m_shown;
    quint64 m_lastId = 0;
    int m_markup = -1; // unknown until asked
    bool m_listening = false;
    QSystemTrayIcon *m_tray = nullptr;
};
