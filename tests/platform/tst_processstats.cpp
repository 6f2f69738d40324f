// Reading a process's memory and CPU time from the kernel's reports.
#include "platform/ProcessStats.h"

#include <QCoreApplication>
#include <QTest>

class TestProcessStats : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void residentMemoryFromStatus_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<qint64>("bytes");
        // Only the VmRSS figure counts: it is read past its padding and multiplied by 1024, while
        // the VmPeak and RssAnon lines are passed over.
        QTest::newRow("usual") << QByteArray("Name:\tx\nVmPeak:\t 900 kB\nVmRSS:\t  1234 kB\nRssAnon: 5 kB\n")
                               << qint64(1234 * 1024);
        QTest::newRow("last line without break") << QByteArray("VmRSS: 7 kB") << qint64(7 * 1024);
        // With no VmRSS line, or no text at all, the result is -1.
        QTest::newRow("kernel thread has none") << QByteArray("Name:\tkthreadd\nState:\tS\n") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
        QTest::newRow("garbled number") << QByteArray("VmRSS: lots kB\n") << qint64(-1);
    }
    void residentMemoryFromStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(qint64, bytes);
        QCOMPARE(::residentBytesFromStatus(status), bytes);
    }

    void cpuTicksFromStat_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<qint64>("ticks");
        const QByteArray tail = " S 1 2 3 4 5 6 7 8 9 10 70 30 0 0 20 0 1 0 100 2000 30";
        QTest::newRow("plain name") << QByteArray("42 (renderer)") + tail << qint64(100);
        // The blanks and the inner closing parenthesis in the name must not shift the fields: the
        // same tail must give the same count as the plain row.
        QTest::newRow("name with blanks and parentheses")
            << QByteArray("42 (Web (Content) x)") + tail << qint64(100);
        // A line too short to reach the counted fields gives -1.
        QTest::newRow("cut short") << QByteArray("42 (x) S 1 2 3") << qint64(-1);
        QTest::newRow("no name") << QByteArray("42 x S") << qint64(-1);
    }
    void cpuTicksFromStat()
    {
        QFETCH(QByteArray, stat);
        QFETCH(qint64, ticks);
        QCOMPARE(::cpuTicksFromStat(stat), ticks);
    }

    void cpuShareOfOneCore()
    {
        // Fifty ticks gained between the first two values give half a core; a count that stays the
        // same or falls gives 0.
        QCOMPARE(cpuPercent(100, 150, 1000, 100), 50.0);
        QCOMPARE(cpuPercent(100, 100, 1000, 100), 0.0);
        QCOMPARE(cpuPercent(100, 90, 1000, 100), 0.0); // a reused process id
        QCOMPARE(cpuPercent(0, 10, 0, 100), 0.0);
    }

    void ownProcessIsReadable()
    {
        const ProcessSample own = readProcessSample(QCoreApplication::applicationPid());
        QVERIFY(own.ok);
        QVERIFY(own.residentBytes > 1024 * 1024);
        // Process id 0 has no entry of its own, so its sample must not be ok.
        QVERIFY(!readProcessSample(0).ok);
    }
};

QTEST_GUILESS_MAIN(TestProcessStats)
#include "tst_processstats.moc"
