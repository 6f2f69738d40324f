#pragma once

#include <QString>

// Where a page's request for a new window opens.
namespace NewWindowDecision {

// True when the request is left to the engine, which opens it in a pop-up
// window of its own: a blank or blocked blank page, an address containing
// one of the pop-up exceptions, or any request while the main window's
// "Popup New Window" command is under way. Otherwise it opens in a new tab.
bool leaveToEngine(const QString &uri, bool newWindowRequested);

// Whether the address contains a pop-up exception (any letter case).
bool isPopupException(const QString &uri);

} // namespace NewWindowDecision
