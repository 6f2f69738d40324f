/*
 * Schedules one read of a page's visible text after a delay and hands it, with the address, to a
 * callback. readSoon stores the page, address, limit and callback, and restarts a single-shot
 * timer. read checks that the page still shows that address, runs the script in the application
 * world, and drops the callback so it is used once. Each cancel or new read bumps m_serial, so an
 * answer meant for an older read is ignored.
 */
#include "engine/PageTextReader.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

PageTextReader::PageTextReader(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &PageTextReader::read);
}

QString PageTextReader::script(int maxCharacters)
{
    // innerText is what the user sees: no script, style or hidden text.
    return QStringLiteral("(function () {"
                          " var body = document.body;"
                          " var text = body ? body.innerText : '';"
                          " return typeof text === 'string' ? text.slice(0, %1) : '';"
                          "})()")
        .arg(maxCharacters);
}

void PageTextReader::readSoon(QWebEnginePage *page, const QUrl &url, int maxCharacters, Done done, int delayMs)
{
    cancel();
    m_page = page;
    m_url = url;
    m_maxCharacters = maxCharacters;
    m_done = std::move(done);
    m_timer->start(delayMs);
}

void PageTextReader::cancel()
{
    m_timer->stop();
    m_done = nullptr;
    ++m_serial;
}

bool PageTextReader::isWaiting() const
{
    return m_timer->isActive();
}

void PageTextReader::read()
{
    // Another page by now: its own load asks again.
    if (!m_page || m_page->url() != m_url || !m_done)
        return;
    // cancel bumps the same counter, so an answer arriving after cancel or a newer readSoon fails
    // the serial test.
    const quint64 serial = ++m_serial;
    QPointer<PageTextReader> self(this);
    const QString url = m_url.toString();
    m_page->runJavaScript(script(m_maxCharacters), QWebEngineScript::ApplicationWorld,
                          [self, serial, url, done = m_done](const QVariant &result) {
                              if (!self || serial != self->m_serial || result.typeId() != QMetaType::QString)
                                  return;
                              done(url, result.toString().left(self->m_maxCharacters));
                          });
    m_done = nullptr;
}
