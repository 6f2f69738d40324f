// Where the browser keeps its files, and the lists a new install starts with.
#include "settings/SettingsRecord.h"
#include "blocking/AdBlockLists.h"
#include "blocking/BlockListFile.h"
#include "blocking/DefaultLists.h"
#include "blocking/FilterSubscriptions.h"
#include "platform/ExecutableDir.h"
#include "support/TempExecutableDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lies in the data folder, so it moves with `dataDir`.
QString cacheFolder()
{
    return pathInDataDir(QStringLiteral("Tarvolo Cache"));
}

// Starts the way the browser does: default lists first, then the main window's loading.
bool startAndLoadLists(AdBlockLists &lists, bool adBlocker = true)
{
    // The default lists are provided before the lists are loaded, so the first load sees them. An
    // error is only warned about, and loading goes on.
    const QString error = provideDefaultListsOnFirstStart(dataDir(), cacheFolder());
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    lists.loadBlockList(adBlocker);
    lists.loadWhitelist(adBlocker);
    return adBlocker;
}

// Makes a folder read-only while it lives and restores it afterwards.
struct ReadOnlyFolder
{
    // Leaves read and execute rights for everyone and removes every write right.
    explicit ReadOnlyFolder(QString path) : path(std::move(path))
    {
        QFile::setPermissions(this->path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    // Sets owner read, write and execute only, whatever the folder had before.
    ~ReadOnlyFolder() { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    QString path;
};

// Sets the variable, or unsets it for a null value, for the object's lifetime. It then restores
// the earlier state: `had` tells a variable that was unset from one set to an empty value.
struct EnvironmentVariable
{
    EnvironmentVariable(const char *name, const QByteArray &value)
        : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char *name;
    bool had;
    QByteArray old;
};

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    // The home folder is always "/home/u". The rows show the rules. A writable executable folder
    // is used unless it lies under /usr, /bin or /sbin. Otherwise XDG_DATA_HOME with "tarvolo" is
    // used, where "/data/" gives "/data/tarvolo" with no doubled slash. An empty or relative value
    // falls back to ~/.local/share/tarvolo.
    void choosesExecutableFolderOrXdgFolder_data()
    {
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("writable") << "/opt/tarvolo" << true << "/data" << "/opt/tarvolo";
        QTest::newRow("XDG_DATA_HOME") << "/opt/tarvolo" << false << "/data/" << "/data/tarvolo";
        QTest::newRow("unset") << "/opt/tarvolo" << false << "" << "/home/u/.local/share/tarvolo";
        QTest::newRow("relative is ignored") << "/opt/tarvolo" << false << "data"
                                             << "/home/u/.local/share/tarvolo";
        // Root may write these; an installed browser still keeps nothing there.
        QTest::newRow("package's folder") << "/usr/bin" << true << "/data" << "/data/tarvolo";
        QTest::newRow("cmake --install's folder") << "/usr/local/bin/" << true << ""
                                                  << "/home/u/.local/share/tarvolo";
        QTest::newRow("/bin") << "/bin" << true << "/data" << "/data/tarvolo";
        QTest::newRow("/sbin") << "/sbin" << true << "/data" << "/data/tarvolo";
        // Only a whole path component counts, so "/usrdata" is not under /usr.
        QTest::newRow("a name only starting like /usr") << "/usrdata/tarvolo" << true << "/data"
                                                        << "/usrdata/tarvolo";
        QTest::newRow("copy in a home folder") << "/home/u/tarvolo" << true << "/data"
                                               << "/home/u/tarvolo";
    }
    void choosesExecutableFolderOrXdgFolder()
    {
        QFETCH(QString, exeDir);
        QFETCH(bool, writable);
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        QCOMPARE(chooseDataDir(exeDir, writable, xdgDataHome, "/home/u"), expected);
    }

    // The temporary executable folder is writable and lies outside the system folders, so it
    // becomes the data folder.
    void firstStartSwitchesTheAdBlockerOnAndLaterStartsWriteNothing()
    {
        TempExecutableDir exe;
        QCOMPARE(dataDir(), exe.path());
        AdBlockLists lists;
        QVERIFY(startAndLoadLists(lists));
        // The user's lists start empty: EasyList and EasyPrivacy come as
        // subscriptions, switched on, not as entries of the block list.
        QCOMPARE(exe.readFile("AdBlockURLs.txt"), QByteArray());
        QCOMPARE(exe.readFile("AdBlockWhitelistURLs.txt"), QByteArray());
        QCOMPARE(lists.blockList()->size(), 0);
        QCOMPARE(lists.whitelist()->size(), 0);
        // The two subscriptions are expected in the record, both switched on.
        const SubscriptionRecord record = FilterSubscriptions::readRecord(FilterSubscriptions::recordPath());
        QCOMPARE(record.subscriptions.size(), std::size_t(2));
        QVERIFY(record.subscriptions[0].enabled && record.subscriptions[1].enabled);

        // The engine has made its folder; the user deletes the block list.
        QVERIFY(QDir().mkpath(cacheFolder()));
        QVERIFY(QFile::remove(exe.filePath("AdBlockURLs.txt")));
        QVERIFY(QFile::remove(FilterSubscriptions::recordPath()));
        AdBlockLists second;
        QVERIFY(!startAndLoadLists(second));
        QVERIFY(!exe.exists("AdBlockURLs.txt"));
        QVERIFY(!QFile::exists(FilterSubscriptions::recordPath()));
        QCOMPARE(second.blockList(), nullptr);
    }

    void firstStartKeepsListsThatExist()
    {
        TempExecutableDir exe;
        // The file is written with CRLF line ends to show that the first start leaves an existing
        // list byte for byte.
        QVERIFY(exe.writeFile("AdBlockURLs.txt", "mine.example\r\n"));
        AdBlockLists lists;
        QVERIFY(startAndLoadLists(lists));
        QCOMPARE(exe.readFile("AdBlockURLs.txt"), QByteArray("mine.example\r\n"));
        // The CRLF does not reach the loaded entry.
        QCOMPARE(*lists.blockList(), QStringList{"mine.example"});
        // Only the missing whitelist is created.
        QVERIFY(exe.exists("AdBlockWhitelistURLs.txt"));
    }

    void readOnlyExecutableFolderKeepsEverythingInXdgDataHome()
    {
        TempExecutableDir exe;
        QTemporaryDir xdg;
        // The variable lives until the test ends, past the inner block.
        EnvironmentVariable xdgDataHome("XDG_DATA_HOME", xdg.path().toLocal8Bit());
        const QString kept = xdg.filePath("tarvolo");
        {
            ReadOnlyFolder readOnly(exe.path());
            // With the folder read-only, every path below must move to XDG_DATA_HOME/tarvolo.
            QVERIFY(!isWritableFolder(exe.path()));
            QCOMPARE(dataDir(), kept);
            QCOMPARE(settingsFilePath(), kept + "/Settings.ini");
            QCOMPARE(AdBlockLists::blockListPath(), kept + "/AdBlockURLs.txt");
            QCOMPARE(AdBlockLists::whitelistPath(), kept + "/AdBlockWhitelistURLs.txt");
            QCOMPARE(cacheFolder(), kept + "/Tarvolo Cache");
            {
                AdBlockLists lists;
                QVERIFY(startAndLoadLists(lists));
                QVERIFY(QFile::exists(kept + "/AdBlockURLs.txt"));
                QVERIFY(QFile::exists(kept + "/AdBlockWhitelistURLs.txt"));
                QVERIFY(QFile::exists(kept + "/Filter Lists/Subscriptions.json"));
            }
            // The executable folder must stay empty: nothing, not even the lists, is written
            // there.
            QCOMPARE(QDir(exe.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

            // Without XDG_DATA_HOME the folder lies in the home folder.
            EnvironmentVariable unset("XDG_DATA_HOME", QByteArray());
            EnvironmentVariable home("HOME", xdg.path().toLocal8Bit());
            QCOMPARE(dataDir(), xdg.filePath(".local/share/tarvolo"));
        }
        QVERIFY(isWritableFolder(exe.path()));
        // The folder is writable again and `dataDir` chooses it at once, so the choice is made
        // afresh on each call.
        QCOMPARE(dataDir(), exe.path());
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
