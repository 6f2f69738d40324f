// The request's address text must be exactly what QUrl::toString(FullyEncoded)
// gives, whichever way it is assembled.
#include "blocking/BlockListFile.h"
#include "engine/RequestUrlText.h"

#include <QFileInfo>
#include <QTest>

class TestRequestUrlText : public QObject
{
    Q_OBJECT

private slots:
    void equalsTheFullyEncodedText_data();
    void equalsTheFullyEncodedText();
    void sharedRequestUrlsEqualTheFullyEncodedText();
};

void TestRequestUrlText::equalsTheFullyEncodedText_data()
{
    QTest::addColumn<QString>("address");
    const char *addresses[] = {
        "http://host.example/b17/ads.js",
        "https://host.example:8443/a?b=c#d",
        "http://host.example",
        "http://host.example?q=1",
        "http://host.example/#fragment",
        "http://127.0.0.1:0/",
        "http://127.0.0.1:65535/x",
        "HTTP://HOST.Example/Path",
        "http://a_b-c.example./",
        "http://host.example/a%20b?c=%7E&d=%41%e9",
        "http://host.example/a b?c d#e f",
        "http://host.example/\xc3\xa4?\xc3\xb6#\xc3\xbc",
        "http://b\xc3\xbc" "cher.example/",
        "http://xn--bcher-kva.example/",
        "http://user:secret@host.example/",
        "http://user@host.example:81/",
        "http://[::1]:8080/x",
        "http://[fe80::1%25eth0]/",
        "ws://host.example:80/socket",
        "file:///tmp/a%20b#x",
        "data:text/plain,hello%20there",
        "blob:http://host.example/1234-5678",
        "about:blank",
        "edge://downloads",
        "http://host.example/%2F%3F%23?%26=%3D",
    };
    for (const char *address : addresses)
        QTest::newRow(address) << QString::fromUtf8(address);
}

void TestRequestUrlText::equalsTheFullyEncodedText()
{
    QFETCH(QString, address);
    const QUrl url(address);
    QCOMPARE(requestUrlText(url), url.toString(QUrl::FullyEncoded));
}

void TestRequestUrlText::sharedRequestUrlsEqualTheFullyEncodedText()
{
    const QString path = QStringLiteral(TARVOLO_SHARED_DATA_DIR "/request-urls.txt");
    if (!QFileInfo::exists(path))
        QSKIP("shared request URLs not available");
    const ListFileRead urls = readListFile(path);
    QCOMPARE(urls.status, ListFileRead::Status::Loaded);
    for (const QString &address : urls.entries) {
        const QUrl url(address);
        if (requestUrlText(url) != url.toString(QUrl::FullyEncoded))
            QFAIL(qPrintable("the texts differ for " + address));
    }
}

QTEST_GUILESS_MAIN(TestRequestUrlText)
#include "tst_requesturltext.moc"
