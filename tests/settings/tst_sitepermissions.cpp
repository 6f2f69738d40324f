// The remembered answers of sites: the file they live in (written whole,
// damaged files kept, foreign entries kept), the answers of the run, and the
// bar's question text.
#include "settings/SitePermissions.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets QList<SiteFeature> serve as a column of test data.
Q_DECLARE_METATYPE(SiteFeature)

class TestSitePermissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersSurviveAReadOfTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SitePermissions.json"));
        // Origins come from pages: whatever they hold must read back unchanged.
        const QString odd = QStringLiteral("https://a\"b\\c\n}{.example:8443");
        {
            // This store goes out of scope before a second store reads the file; each successful
            // setAnswer returns true.
            SitePermissionStore store(path);
            QVERIFY(store.load());
            QVERIFY(store.setAnswer(QStringLiteral("https://a.example"), SiteFeature::Camera, SiteAnswer::Allow));
            QVERIFY(store.setAnswer(QStringLiteral("https://a.example"), SiteFeature::Microphone, SiteAnswer::Block));
            QVERIFY(store.setAnswer(odd, SiteFeature::Notifications, SiteAnswer::Block));
        }
        // A file that reads correctly leaves no .damaged copy.
        QVERIFY(!QFile::exists(path + QStringLiteral(".damaged")));
        SitePermissionStore again(path);
        QVERIFY(again.load());
        QCOMPARE(again.answer(QStringLiteral("https://a.example"), SiteFeature::Camera), SiteAnswer::Allow);
        QCOMPARE(again.answer(QStringLiteral("https://a.example"), SiteFeature::Microphone), SiteAnswer::Block);
        // A feature never answered reads as Ask, and an origin that differs only in its scheme is
        // a different site.
        QCOMPARE(again.answer(QStringLiteral("https://a.example"), SiteFeature::Location), SiteAnswer::Ask);
        QCOMPARE(again.answer(QStringLiteral("http://a.example"), SiteFeature::Camera), SiteAnswer::Ask);
        QCOMPARE(again.answer(odd, SiteFeature::Notifications), SiteAnswer::Block);

        // Asking again drops the answer; forgetting a site drops all of its.
        QVERIFY(again.setAnswer(odd, SiteFeature::Notifications, SiteAnswer::Ask));
        // Only origins that still hold an answer are listed.
        QCOMPARE(again.sites(), QStringList{QStringLiteral("https://a.example")});
        QVERIFY(again.forgetSite(QStringLiteral("https://a.example")));
        // A fresh store reading the file finds nothing once the last site is forgotten.
        SitePermissionStore empty(path);
        QVERIFY(empty.load());
        QVERIFY(empty.isEmpty());
    }

    void entriesOfANewerBrowserAreKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SitePermissions.json"));
        // An unknown feature name and an unknown answer text, which this store cannot represent.
        writeBytes(path, "{\"version\": 1, \"sites\": {\"https://a.example\": {\"bluetooth\": \"allow\", \"camera\": \"sometimes\"}}}");
        SitePermissionStore store(path);
        QVERIFY(store.load());
        // The unreadable answer reads as Ask, yet both entries must still be in the file after the
        // store rewrites it for a new answer.
        QCOMPARE(store.answer(QStringLiteral("https://a.example"), SiteFeature::Camera), SiteAnswer::Ask);
        QVERIFY(store.setAnswer(QStringLiteral("https://a.example"), SiteFeature::Location, SiteAnswer::Allow));
        // Parses the written text into origin, feature name and answer text, with unrecognised
        // names and answers included; nullptr is passed where the error text would go.
        const auto table = readSitePermissionsFileText(readBytes(path), nullptr);
        QVERIFY(table);
        const QMap<QString, QString> site = table->value(QStringLiteral("https://a.example"));
        QCOMPARE(site.value(QStringLiteral("bluetooth")), QStringLiteral("allow"));
        QCOMPARE(site.value(QStringLiteral("camera")), QStringLiteral("sometimes"));
        QCOMPARE(site.value(QStringLiteral("location")), QStringLiteral("allow"));
    }

    void damagedFilesAreToldAndKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row is damaged a different way: truncated JSON, an array at the top, an unknown
        // version, no sites member, a site that is not an object, an answer that is not text, and
        // bytes that are not text.
        QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"sites\": {");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
        QTest::newRow("unknown version") << QByteArray("{\"version\": 7, \"sites\": {}}");
        QTest::newRow("no sites") << QByteArray("{\"version\": 1}");
        QTest::newRow("site not an object") << QByteArray("{\"version\": 1, \"sites\": {\"https://a\": 1}}");
        QTest::newRow("answer not text") << QByteArray("{\"version\": 1, \"sites\": {\"https://a\": {\"camera\": true}}}");
        // The explicit length keeps the leading zero byte from ending the data.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    }
    void damagedFilesAreToldAndKept()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SitePermissions.json"));
        writeBytes(path, bytes);
        SitePermissionStore store(path);
        QString error;
        // load fails, names the file in its error text and leaves the store empty.
        QVERIFY(!store.load(&error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(store.isEmpty());
        // Nothing is written until there is something to write; then the
        // damaged file stays beside the new one, byte for byte.
        QCOMPARE(readBytes(path), bytes);
        QVERIFY(store.setAnswer(QStringLiteral("https://b.example"), SiteFeature::Location, SiteAnswer::Block));
        // The first write keeps the old bytes under the .damaged name, and the new file then
        // loads.
        QCOMPARE(readBytes(path + QStringLiteral(".damaged")), bytes);
        SitePermissionStore again(path);
        QVERIFY(again.load());
        QCOMPARE(again.answer(QStringLiteral("https://b.example"), SiteFeature::Location), SiteAnswer::Block);
    }

    void aRefusedWriteKeepsTheFileAndTheRunsAnswer()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("SitePermissions.json"));
        SitePermissionStore store(path);
        // The store was never loaded; its first answer creates the file, whose bytes are kept for
        // comparison.
        QVERIFY(store.setAnswer(QStringLiteral("https://a.example"), SiteFeature::Camera, SiteAnswer::Allow));
        const QByteArray before = readBytes(path);
        // The folder loses its write permission, so the store is expected to be unable to write
        // there.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QString error;
        const bool written = store.setAnswer(QStringLiteral("https://a.example"), SiteFeature::Camera,
                                             SiteAnswer::Block, &error);
        // Write permission is restored before any check, so the temporary folder can still be
        // removed if a check fails.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (written)
            QSKIP("this user may write into a read-only folder");
        // A refused write returns false and fills the error text. The file keeps its old bytes,
        // while the store keeps the new answer for the rest of the run.
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(path), before);
        QCOMPARE(store.answer(QStringLiteral("https://a.example"), SiteFeature::Camera), SiteAnswer::Block);
    }

    void answersOfTheRunWriteNothing()
    {
        // A store built without a path holds its answers in memory, and setAnswer and forgetAll
        // still succeed.
        SitePermissionStore run;
        QVERIFY(run.setAnswer(QStringLiteral("https://a.example"), SiteFeature::MouseLock, SiteAnswer::Allow));
        QCOMPARE(run.answer(QStringLiteral("https://a.example"), SiteFeature::MouseLock), SiteAnswer::Allow);
        QVERIFY(run.forgetAll());
        QCOMPARE(run.answer(QStringLiteral("https://a.example"), SiteFeature::MouseLock), SiteAnswer::Ask);
    }

    void questionTexts_data()
    {
        QTest::addColumn<QList<SiteFeature>>("features");
        QTest::addColumn<QString>("text");
        const QString site = QStringLiteral("https://a.example");
        // Camera and microphone asked for together make one sentence naming both.
        QTest::newRow("camera and microphone")
            << QList<SiteFeature>{SiteFeature::Camera, SiteFeature::Microphone}
            << site + " wants to use your camera and microphone.";
        QTest::newRow("camera") << QList<SiteFeature>{SiteFeature::Camera} << site + " wants to use your camera.";
        QTest::newRow("microphone") << QList<SiteFeature>{SiteFeature::Microphone}
                                    << site + " wants to use your microphone.";
        QTest::newRow("notifications") << QList<SiteFeature>{SiteFeature::Notifications}
                                       << site + " wants to show notifications.";
        QTest::newRow("location") << QList<SiteFeature>{SiteFeature::Location} << site + " wants to know your location.";
        QTest::newRow("mouse lock") << QList<SiteFeature>{SiteFeature::MouseLock}
                                    << site + " wants to lock your mouse pointer.";
        QTest::newRow("downloads") << QList<SiteFeature>{SiteFeature::AutomaticDownloads}
                                   << site + " wants to download multiple files.";
    }
    void questionTexts()
    {
        QFETCH(QList<SiteFeature>, features);
        QFETCH(QString, text);
        QCOMPARE(sitePermissionQuestionText(QStringLiteral("https://a.example"), features), text);
    }
};

QTEST_GUILESS_MAIN(TestSitePermissions)
#include "tst_sitepermissions.moc"
