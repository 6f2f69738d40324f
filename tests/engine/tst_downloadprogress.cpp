// What the downloads flyout says about a download.
#include "engine/DownloadProgress.h"

#include <QtTest>

using namespace DownloadProgress;

class TestDownloadProgress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        QTest::newRow("one KB") << qint64(1024) << "1.0 KB";
        QTest::newRow("MB") << qint64(12.3 * 1024 * 1024) << "12.3 MB";
        QTest::newRow("hundreds of MB") << qint64(500) * 1024 * 1024 << "500 MB";
        QTest::newRow("GB") << qint64(1288490189) << "1.20 GB";
    }
    void sizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(sizeText(bytes), text);
    }

    void durationsAndTimeLeft()
    {
        QCOMPARE(durationText(5), QString("5 s"));
        QCOMPARE(durationText(200), QString("3 min 20 s"));
        QCOMPARE(durationText(180), QString("3 min"));
        QCOMPARE(durationText(3900), QString("1 h 5 min"));
        QCOMPARE(durationText(-1), QString());
        QCOMPARE(secondsLeft(0, 1000, 100), qint64(10));
        QCOMPARE(secondsLeft(950, 1000, 100), qint64(1)); // rounds up: never "0 s" while running
        QCOMPARE(secondsLeft(0, -1, 100), qint64(-1));   // unknown size
        QCOMPARE(secondsLeft(0, 1000, 0), qint64(-1));   // no speed yet
        QCOMPARE(percent(50, 200), 25);
        QCOMPARE(percent(50, -1), -1);
        QCOMPARE(percent(300, 200), 100);
    }

    void statusLines()
    {
        const qint64 mb = 1024 * 1024;
        QCOMPARE(statusLine(State::InProgress, 100 * mb, 500 * mb, 40 * mb),
                 QString("100 MB of 500 MB, 40.0 MB/s, 10 s left"));
        QCOMPARE(statusLine(State::InProgress, 2 * mb, -1, 0), QString("2.0 MB"));
        QCOMPARE(statusLine(State::Completed, 500 * mb, 500 * mb, 0), QString("Completed, 500 MB"));
        QCOMPARE(statusLine(State::Cancelled, 0, 10, 0), QString("Cancelled"));
        QCOMPARE(statusLine(State::Interrupted, 0, 10, 0, "Network error"),
                 QString("Failed: Network error"));
    }

    void speedIsSmoothedOverSamples()
    {
        SpeedMeter meter;
        meter.sample(0, 0);
        QCOMPARE(meter.bytesPerSecond(), 0.0);
        meter.sample(100, 5000); // too soon to tell
        QCOMPARE(meter.bytesPerSecond(), 0.0);
        meter.sample(1000, 1000000);
        QCOMPARE(meter.bytesPerSecond(), 1000000.0);
        meter.sample(2000, 1000000); // stalled for a second: drops, but not to zero at once
        QVERIFY(meter.bytesPerSecond() > 0 && meter.bytesPerSecond() < 1000000.0);
    }
};

QTEST_GUILESS_MAIN(TestDownloadProgress)
#include "tst_downloadprogress.moc"
