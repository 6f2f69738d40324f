#pragma once

class QWebEngineDownloadRequest;
class QWebEnginePage;

// The page that started a download, or nullptr when there is none any more.
//
// Qt 6.4's QWebEngineDownloadRequest::page() reads the request's page client
// without checking it, and the client is null when the page that started the
// download was deleted before the request arrived (a tab closed while its
// download was starting): the call then crashes the browser. On Qt 6.4 the
// client is looked at first, where that page() finds it; later versions check
// it themselves.
QWebEnginePage *downloadRequestPage(const QWebEngineDownloadRequest *request);
