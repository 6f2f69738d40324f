#include "engine/BrowserPagesScheme.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace {

class BrowserPagesHandler final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>"
                                + job->requestUrl().host().toHtmlEscaped().toUtf8()
                                + "</title></head><body></body></html>";
        auto *buffer = new QBuffer(job);
        buffer->setData(html);
        job->reply("text/html", buffer);
    }
};

} // namespace

void installBrowserPagesScheme(QWebEngineProfile *profile)
{
    if (profile->urlSchemeHandler("edge"))
        return;
    profile->installUrlSchemeHandler("edge", new BrowserPagesHandler(profile));
}
