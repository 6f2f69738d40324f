#include "platform/DesktopNotifier.h"

#include <QApplication>
#include <algorithm>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace {

const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
constexpr int CALL_TIMEOUT_MS = 2000;

} // namespace

DesktopNotifier &DesktopNotifier::instance()
{
    static DesktopNotifier *notifier = new DesktopNotifier(qApp);
    return *notifier;
}

DesktopNotifier::DesktopNotifier(QObject *parent)
    : QObject(parent)
{
}

QString DesktopNotifier::serviceName()
{
    return INTERFACE;
}

QString DesktopNotifier::bodyText(const QString &text, bool serviceReadsMarkup)
{
    return serviceReadsMarkup ? text.toHtmlEscaped() : text;
}

bool DesktopNotifier::serviceReadsMarkup()
{
    if (m_markup < 0) {
        QDBusMessage ask = QDBusMessage::createMethodCall(INTERFACE, PATH, INTERFACE,
                                                          QStringLiteral("GetCapabilities"));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, CALL_TIMEOUT_MS);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return true; // escaped text is the safe guess
        m_markup = reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup")) ? 1 : 0;
    }
    return m_markup == 1;
}

quint64 DesktopNotifier::show(const QString &title, const QString &text, std::function<void()> clicked,
                              std::function<void()> gone)
{
    const quint64 id = ++m_lastId;
    m_shown.insert(id, Shown{0, std::move(clicked), std::move(gone)});
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showInTray(id, title, text);
        return id;
    }
    if (!m_listening) {
        m_listening = true;
        bus.connect(QString(), PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(QString(), PATH, INTERFACE, QStringLiteral("NotificationClosed"), this,
                    SLOT(onClosed(uint, uint)));
    }
    QDBusMessage notify = QDBusMessage::createMethodCall(INTERFACE, PATH, INTERFACE, QStringLiteral("Notify"));
    notify << QStringLiteral("Tarvolo") << uint(0) << QStringLiteral("tarvolo")
           << title << bodyText(text, serviceReadsMarkup())
           << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << QVariantMap()
           << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify, CALL_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id, title, text](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        QDBusPendingReply<uint> reply = *call;
        if (reply.isError()) {
            showInTray(id, title, text);
            return;
        }
        auto it = m_shown.find(id);
        if (it == m_shown.end()) {
            // Closed by the page before the desktop answered.
            QDBusMessage closeIt = QDBusMessage::createMethodCall(INTERFACE, PATH, INTERFACE,
                                                                  QStringLiteral("CloseNotification"));
            closeIt << reply.value();
            QDBusConnection::sessionBus().asyncCall(closeIt);
            return;
        }
        it->serviceId = reply.value();
    });
    return id;
}

void DesktopNotifier::showInTray(quint64 id, const QString &title, const QString &text)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qWarning("No desktop notification service and no system tray: a notification was not shown.");
        return;
    }
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(QIcon::fromTheme(QStringLiteral("tarvolo"),
                                                      QIcon::fromTheme(QStringLiteral("web-browser"))),
                                     this);
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
            // The tray tells no message apart: the last one shown is meant.
            if (m_shown.isEmpty())
                return;
            const quint64 last = *std::max_element(m_shown.keyBegin(), m_shown.keyEnd());
            if (auto clicked = m_shown.value(last).clicked)
                clicked();
        });
    }
    m_tray->show();
    m_tray->showMessage(title, text);
    Q_UNUSED(id);
}

void DesktopNotifier::close(quint64 id)
{
    const Shown shown = m_shown.take(id);
    if (shown.serviceId == 0)
        return;
    QDBusMessage closeIt = QDBusMessage::createMethodCall(INTERFACE, PATH, INTERFACE,
                                                          QStringLiteral("CloseNotification"));
    closeIt << shown.serviceId;
    QDBusConnection::sessionBus().asyncCall(closeIt);
}

void DesktopNotifier::onActionInvoked(uint serviceId, const QString &action)
{
    Q_UNUSED(action);
    for (auto it = m_shown.cbegin(); it != m_shown.cend(); ++it) {
        if (it->serviceId == serviceId) {
            if (auto clicked = it->clicked)
                clicked();
            return;
        }
    }
}

void DesktopNotifier::onClosed(uint serviceId, uint reason)
{
    Q_UNUSED(reason);
    for (auto it = m_shown.begin(); it != m_shown.end(); ++it) {
        if (it->serviceId == serviceId) {
            const auto gone = it->gone;
            m_shown.erase(it);
            if (gone)
                gone();
            return;
        }
    }
}
