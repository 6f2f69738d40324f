#include "engine/PageNotifications.h"

#include "platform/DesktopNotifier.h"

#include <QPointer>
#include <QWebEngineNotification>
#include <QWebEngineProfile>
#include <memory>

void presentPageNotifications(QWebEngineProfile *profile)
{
    profile->setNotificationPresenter([](std::unique_ptr<QWebEngineNotification> notification) {
        // The engine's object lives as long as the notification is shown.
        QWebEngineNotification *shown = notification.release();
        QPointer<QWebEngineNotification> guarded(shown);
        DesktopNotifier &notifier = DesktopNotifier::instance();
        const quint64 id = notifier.show(
            shown->title(), shown->message(),
            [guarded] {
                if (guarded)
                    guarded->click();
            },
            [guarded] {
                if (!guarded)
                    return;
                guarded->close();
                guarded->deleteLater();
            });
        // The page closes it, or replaces it by one of the same tag.
        QObject::connect(shown, &QWebEngineNotification::closed, &notifier, [id, guarded] {
            DesktopNotifier::instance().close(id);
            if (guarded)
                guarded->deleteLater();
        });
        shown->show();
    });
}
