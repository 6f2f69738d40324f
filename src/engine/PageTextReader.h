#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QTimer;
class QWebEnginePage;

// Reads a page's visible text once, a moment after it loaded (content a
// page adds late is in by then), in the browser's own script world: the
// page's scripts can neither see the question nor change what the browser
// reads with. What the page changes later waits for its next load.
class PageTextReader : public QObject
{
    Q_OBJECT
public:
    static constexpr int DELAY_MS = 2000;

    using Done = std::function<void(const QString &url, const QString &text)>;

    explicit PageTextReader(QObject *parent = nullptr);

    // Reads the text `page` shows in DELAY_MS, when it still shows `url`
    // then, at most `maxCharacters` of it (cut in the page, so a huge
    // page never crosses to the browser whole). A read waiting already is
    // given up.
    void readSoon(QWebEnginePage *page, const QUrl &url, int maxCharacters, Done done, int delayMs = DELAY_MS);
    // Gives up the read waiting (the page navigates on).
    void cancel();
    bool isWaiting() const;

    // The script, for tests of what it reads.
    static QString script(int maxCharacters);

private:
    void read();

    QTimer *m_timer;
    QPointer<QWebEnginePage> m_page;
    QUrl m_url;
    int m_maxCharacters = 0;
    Done m_done;
    quint64 m_serial = 0; // a read's answer after a newer read began is dropped
};
