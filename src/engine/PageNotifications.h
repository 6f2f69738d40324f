#pragma once

class QWebEngineProfile;

// Shows the notifications that pages of the profile were allowed to show as
// desktop notifications; a click on one is a click on the page's notification.
void presentPageNotifications(QWebEngineProfile *profile);
