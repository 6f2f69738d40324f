#pragma once

#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <utility>

class QWebEnginePage;

// A page made for a new window and already bound to the request, held until
// the view that shows it exists. Freed with the page when nobody takes it.
class TWVPendingPage
{
public:
    explicit TWVPendingPage(QWebEnginePage *page);
    ~TWVPendingPage();
    TWVPendingPage(const TWVPendingPage &) = delete;
    TWVPendingPage &operator=(const TWVPendingPage &) = delete;

    QWebEnginePage *page() const;
    // Hands the page over; the caller owns it from then on.
    QWebEnginePage *take();

private:
    struct Holder;
    std::unique_ptr<Holder> m_holder;
};

// A page's request for a new window, for the time of the new-window event.
struct TWVNewWindowRequest
{
    QString uri;
    QRect geometry; // as the page asked; empty when it did not
    bool userInitiated = false;
    // Set by the handler that opens the request itself; otherwise the engine
    // opens it in a pop-up window of its own.
    bool Handled = false;
    // Binds the request to a new page now, so the opened page and its opener
    // stay connected; the page waits in the result for its view.
    std::function<std::shared_ptr<TWVPendingPage>()> bindToNewPage;
};

// A server's request for HTTP authentication, answered before the handler returns.
struct TWVAuthRequest
{
    QUrl uri;
    QString realm;
    QString UserName;
    QString Password;
    bool Cancel = false;
};

// A certificate error the engine holds back until it is answered. Not
// answering refuses the certificate.
class TWVCertificateError
{
public:
    TWVCertificateError(QUrl url, QString description, std::function<void(bool)> answer)
        : m_url(std::move(url))
        , m_description(std::move(description))
        , m_answer(std::move(answer))
    {
    }
    ~TWVCertificateError() { answer(false); }
    TWVCertificateError(const TWVCertificateError &) = delete;
    TWVCertificateError &operator=(const TWVCertificateError &) = delete;

    QUrl url() const { return m_url; }
    QString host() const { return m_url.host(); }
    QString description() const { return m_description; }
    bool answered() const { return !m_answer; }
    void allow() { answer(true); }
    void refuse() { answer(false); }

private:
    void answer(bool allow)
    {
        if (auto answer = std::exchange(m_answer, nullptr))
            answer(allow);
    }
    QUrl m_url;
    QString m_description;
    std::function<void(bool)> m_answer;
};

// The engine is about to download: where the file goes, and whether it goes at all.
struct TWVDownloadStarting
{
    quint32 id = 0;
    QString uri;
    QString ResultFilePath; // proposed by the engine; the handler may change it
    bool Cancel = false;
    // Set when the handler shows the download itself; otherwise the view's
    // downloads flyout opens.
    bool Handled = false;
};
