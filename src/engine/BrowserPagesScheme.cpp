#include "engine/BrowserPagesScheme.h"

#include "engine/SchemeReply.h"

#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace {

// The Password Manager lives at the wallet's root and at "/passwords".
bool isWalletPage(const QUrl &url)
{
    const QString path = url.path();
    return BrowserPages::pageFor(url) == BrowserPages::Page::Wallet
           && (path.isEmpty() || path == QLatin1String("/")
               || path.compare(QLatin1String("/passwords"), Qt::CaseInsensitive) == 0);
}

template <typename T>
T read(const std::function<T()> &from)
{
    return from ? from() : T{};
}

class BrowserPagesHandler final : public QWebEngineUrlSchemeHandler
{
public:
    BrowserPagesHandler(BrowserPagesSource source, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_source(std::move(source))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        if (m_source.wallet && job->requestMethod() == "GET" && isWalletPage(url)) {
            // The job goes away when the tab does before the keyring answers.
            QPointer<QWebEngineUrlRequestJob> held(job);
            m_source.wallet(url, [held](std::optional<QUrl> redirect, QByteArray html) {
                if (!held)
                    return;
                if (redirect)
                    held->redirect(*redirect);
                else
                    replyWith(held, "text/html", html);
            });
            return;
        }
        replyWith(job, "text/html", browserPageContent(job->requestUrl(), job->requestMethod(), m_source));
    }

private:
    BrowserPagesSource m_source;
};

} // namespace

std::optional<QByteArray> browserPageContent(const QUrl &url, const QByteArray &method,
                                             const BrowserPagesSource &source)
{
    if (method != "GET")
        return std::nullopt;
    // Each page lives at its host's root; anything below it (the engine
    // asks for "favicon.ico", for one) does not exist.
    // The downloads page also answers at "/all", the address of its full list.
    const QString path = url.path();
    const bool downloadsList = BrowserPages::pageFor(url) == BrowserPages::Page::Downloads
                               && path.compare(QLatin1String("/all"), Qt::CaseInsensitive) == 0;
    if (!path.isEmpty() && path != QLatin1String("/") && !downloadsList && !isWalletPage(url))
        return std::nullopt;
    QString html;
    switch (BrowserPages::pageFor(url)) {
    case BrowserPages::Page::History:
        html = BrowserPages::historyPage(read(source.history));
        break;
    case BrowserPages::Page::Wallet:
        html = BrowserPages::walletPage();
        break;
    case BrowserPages::Page::Flags:
        html = BrowserPages::flagsPage(read(source.options), read(source.dataFolder));
        break;
    case BrowserPages::Page::Downloads:
        html = BrowserPages::downloadsPage(read(source.downloads));
        break;
    case BrowserPages::Page::Unknown:
        html = BrowserPages::unknownPage(url);
        break;
    }
    return html.toUtf8();
}

void installBrowserPagesScheme(QWebEngineProfile *profile, BrowserPagesSource source)
{
    if (profile->urlSchemeHandler("edge"))
        return;
    profile->installUrlSchemeHandler("edge", new BrowserPagesHandler(std::move(source), profile));
}
