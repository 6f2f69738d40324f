/*
 * Hooks the maker's site into a web-engine profile. The interceptor redirects the GET requests
 * MakerSiteRedirect maps. The own scheme's handler answers them: it first refuses callers
 * OwnPageCallers does not allow, then serves a picture for a picture path or else a page.
 * installMakerSite installs both once per profile.
 */
#include "engine/MakerSiteScheme.h"

#include "engine/MakerPictures.h"
#include "engine/MakerSiteRedirect.h"
#include "engine/SchemeReply.h"
#include "pagerules/OwnPageCallers.h"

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
        // Requests that redirectFor leaves alone go on unchanged.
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
        // Qt WebEngine 6.4 lets a scheme handler set no response headers
        // (no frame-ancestors, no X-Frame-Options), so a page of the web is
        // refused here, frame or not.
        if (!OwnPageCallers::mayOpenMakerPage(job->initiator())) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // Pictures are tried before pages; any other path goes to makerPageContent, which gives
        // nothing for a path that is not a page.
        if (const std::optional<QByteArray> picture = pictureFor(job)) {
            replyWith(job, "image/jpeg", picture);
            return;
        }
        replyWith(job, "text/html", makerPageContent(job->requestUrl(), job->requestMethod(), m_source));
    }

private:
    static std::optional<QByteArray> pictureFor(QWebEngineUrlRequestJob *job)
    {
        const std::optional<QString> path = MakerSiteRedirect::builtInPathOf(job->requestUrl());
        if (job->requestMethod() != "GET" || !path)
            return std::nullopt;
        return makerPictureContent(*path);
    }

    // Kept for the handler's lifetime and passed to every page request.
    MakerPagesSource m_source;
};

} // namespace

void installMakerSite(QWebEngineProfile *profile, MakerPagesSource source)
{
    const QByteArray scheme = QByteArray(MakerSiteRedirect::OWN_SCHEME.data(),
                                         MakerSiteRedirect::OWN_SCHEME.size());
    // A profile that already has a handler for the scheme is left as it is, so a second install
    // adds neither a second handler nor a second interceptor.
    if (profile->urlSchemeHandler(scheme))
        return;
    // Both objects are parented to the profile, which owns them.
    profile->installUrlSchemeHandler(scheme, new MakerPagesHandler(std::move(source), profile));
    profile->setUrlRequestInterceptor(new MakerSiteInterceptor(profile));
}
