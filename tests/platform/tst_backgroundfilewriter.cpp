// Writing a file's versions off the caller's thread: the newest version is
// what stays, a removal is final, and failures are reported.
#include "platform/BackgroundFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestBackgroundFileWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theNewestVersionStaysAndAMissingFolderIsMade()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("made/here/record"));
        BackgroundFileWriter writer(path);
        for (int i = 0; i < 500; ++i)
            writer.write(QByteArray::number(i).repeated(1000));
        writer.waitUntilWritten();
        QCOMPARE(contentsOf(path), QByteArray("499").repeated(1000));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("made/here"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("record")}); // no temporary file left beside it
    }

    void theLastVersionIsWrittenBeforeTheWriterGoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record"));
        {
            BackgroundFileWriter writer(path);
            writer.write("first");
            writer.write("last");
        }
        QCOMPARE(contentsOf(path), QByteArray("last"));
    }

    void aRemovedFileStaysRemoved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("record"));
        {
            BackgroundFileWriter writer(path);
            for (int i = 0; i < 50; ++i)
                writer.write(QByteArray(100000, 'x'));
            writer.removeFile();
            QVERIFY(!QFile::exists(path));
            writer.write("after the removal");
            writer.waitUntilWritten();
        }
        QVERIFY(!QFile::exists(path));
    }

    void aFailedWriteIsReportedOnceAndTouchesNothing()
    {
        QTemporaryDir dir;
        // The folder the record should go into is a file: no user may write there.
        const QString blocker = dir.filePath(QStringLiteral("blocker"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a folder");
        }
        std::atomic<int> reports = 0;
        QString text;
        {
            BackgroundFileWriter writer(blocker + QStringLiteral("/record"), [&](const QString &error) {
                text = error;
                ++reports;
            });
            writer.write("new");
            writer.waitUntilWritten();
        }
        QCOMPARE(reports.load(), 1);
        QVERIFY(!text.isEmpty());
        QCOMPARE(contentsOf(blocker), QByteArray("not a folder"));
    }
};

QTEST_GUILESS_MAIN(TestBackgroundFileWriter)
#include "tst_backgroundfilewriter.moc"
