#pragma once

#include <QByteArray>
#include <optional>

class QWebEngineDownloadRequest;
class QWebEnginePage;

// The page that started a download, or nullptr when there is none any more
// or it cannot be told safely.
//
// Qt 6.4's QWebEngineDownloadRequest::page() reads the request's page client
// without checking it, and the client is null when the page that started the
// download was deleted before the request arrived (a tab closed while its
// download was starting): the call then crashes the browser. On Qt 6.4 the
// client is looked at first, where that page() finds it, but only in the
// library build whose layout was measured; any other 6.4 build gets nullptr,
// as for a download of no known page. Later versions check it themselves.
QWebEnginePage *downloadRequestPage(const QWebEngineDownloadRequest *request);

// Whether the Qt WebEngine library in this process is the build the layout
// was measured on: its version and the identity the linker gave that build.
bool downloadRequestLayoutKnown();

// The GNU build identity (hex) of the loaded library holding `address`;
// empty when there is none.
QByteArray buildIdOfLibraryAt(const void *address);

// For tests: a forced answer of downloadRequestLayoutKnown(); nullopt
// restores the real check.
void forceDownloadRequestLayoutKnown(std::optional<bool> known);
