#include "engine/MakerSiteScheme.h"

#include "engine/MakerSiteRedirect.h"

#include <QBuffer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace {

class MakerSiteInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Only GET requests can be redirected; the maker's pages take no others.
        if (info.requestMethod() != "GET")
            return;
        if (const std::optional<QUrl> target = MakerSiteRedirect::redirectFor(info.requestUrl()))
            info.redirect(*target);
    }
};

class MakerPagesHandler final : public QWebEngineUrlSchemeHandler
{
public:
    MakerPagesHandler(MakerPagesSource source, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_source(std::move(source))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const std::optional<QByteArray> html =
            makerPageContent(job->requestUrl(), job->requestMethod(), m_source);
        if (!html) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(*html);
        job->reply("text/html", buffer);
    }

private:
    MakerPagesSource m_source;
};

} // namespace

void installMakerSite(QWebEngineProfile *profile, MakerPagesSource source)
{
    const QByteArray scheme = QByteArray(MakerSiteRedirect::OWN_SCHEME.data(),
                                         MakerSiteRedirect::OWN_SCHEME.size());
    if (profile->urlSchemeHandler(scheme))
        return;
    profile->installUrlSchemeHandler(scheme, new MakerPagesHandler(std::move(source), profile));
    profile->setUrlRequestInterceptor(new MakerSiteInterceptor(profile));
}
