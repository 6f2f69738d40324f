// Which frame address a request of a page is judged with.
#include "pagerules/FrameAddresses.h"

#include <QTest>

class TestFrameAddresses : public QObject
{
    Q_OBJECT

private slots:
    void frameOfAnInitiator_data()
    {
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("initiator");
        QTest::addColumn<QString>("frame");
        QTest::newRow("a frame of that origin") << QStringList{"https://ads.example/slot/1?x=2"} << "https://ads.example"
                                                << "https://ads.example/slot/1?x=2";
        // Of two frames with the same origin, the one opened later wins.
        QTest::newRow("the later of two") << QStringList{"https://ads.example/1", "https://ads.example/2"}
                                          << "https://ads.example" << "https://ads.example/2";
        // The port must match: an initiator with no port does not reach a frame on 8443.
        QTest::newRow("other port") << QStringList{"https://ads.example:8443/1"} << "https://ads.example" << "";
        // A written default port still matches, and the frame comes back as it was written, ":443"
        // included.
        QTest::newRow("default port written") << QStringList{"https://ads.example:443/1"} << "https://ads.example"
                                              << "https://ads.example:443/1";
        QTest::newRow("no such frame") << QStringList{"https://ads.example/1"} << "https://cdn.example" << "";
        // An initiator with the page's own origin gets no frame.
        QTest::newRow("the page's own origin") << QStringList{"https://news.example/frame"} << "https://news.example" << "";
        QTest::newRow("no initiator") << QStringList{"https://ads.example/1"} << "" << "";
        // "null" is the origin an opaque page reports; it matches no frame.
        QTest::newRow("not a web address") << QStringList{"data:text/html,x"} << "null" << "";
    }
    void frameOfAnInitiator()
    {
        QFETCH(QStringList, frames);
        QFETCH(QString, initiator);
        QFETCH(QString, frame);
        FrameAddresses addresses;
        for (const QString &f : frames)
            addresses.frameOpened(QUrl(f));
        // An empty QUrl prints as "", so an empty expected frame means no frame was found.
        QCOMPARE(addresses.frameOf(QUrl(initiator), QUrl("https://news.example/a")).toString(), frame);
    }

    void newPageForgetsFramesAndMemoryIsBounded()
    {
        FrameAddresses addresses;
        const QUrl page("https://news.example/");
        addresses.frameOpened(QUrl("https://ads.example/1"));
        // pageOpened forgets every frame recorded so far.
        addresses.pageOpened();
        QVERIFY(addresses.frameOf(QUrl("https://ads.example"), page).isEmpty());
        // Opens one frame more than kMaxFrames, f0 first, so the oldest is dropped and f1 is still
        // kept.
        for (std::size_t i = 0; i <= FrameAddresses::kMaxFrames; ++i)
            addresses.frameOpened(QUrl(QStringLiteral("https://f%1.example/x").arg(i)));
        QVERIFY(addresses.frameOf(QUrl("https://f0.example"), page).isEmpty());
        QCOMPARE(addresses.frameOf(QUrl("https://f1.example"), page), QUrl("https://f1.example/x"));
    }
};

QTEST_GUILESS_MAIN(TestFrameAddresses)
#include "tst_frameaddresses.moc"
