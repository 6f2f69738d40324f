// The settings dialog's Save apart from its widgets: every key of the
// dialog written in the file's order, in place on a second Save.
#include "dialogs/SettingsDialogRules.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <QTest>

// m_dir lives for the whole test case, and init removes the file so each test starts without one.
class TestSettingsDialogRules : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;

private Q_SLOTS:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("Settings.ini"));
        QFile::remove(m_path);
    }
    void saveWritesDialogKeysInOrder();
};

void TestSettingsDialogRules::saveWritesDialogKeysInOrder()
{
    TSettingsRecord rec;
    // Starts from a default record, so every key the test does not set comes out as its default.
    SettingsDialogValues values = settingsDialogValuesOf(rec);
    values.downloadFolder = QStringLiteral("/home/u/Downloads");
    values.zoom = 125;
    // Index 9 is saved unchanged here: these rules do not check it against the home-page list.
    values.homePageIndex = 9;
    values.muteAudio = true;
    values.nextToCurrentTabPage = true;
    values.rememberPageText = true;
    // Leading and trailing spaces, the scheme, the path and case are dropped, commas and
    // semicolons both separate, and the repeated site is kept once, giving
    // "bank.example;mail.example".
    values.pageTextExcludedSites = QStringLiteral(" https://Bank.Example/login, mail.example;mail.example ");
    // {} passes no immediate effects, so only the record and the file change.
    saveSettingsDialog(rec, m_path, values, {});

    QCOMPARE(readBytes(m_path),
        QByteArray("[General Settings]\n"
                   "DefaultDownloadFolder=/home/u/Downloads\n"
                   "DefaultZoom=125\n"
                   "InternetRouterAddress=https://192.168.1.1\n"
                   "NASDeviceAddress=https://192.168.1.1\n"
                   "DefaultHomePageIndex=9\n"
                   "AutoSavePasswords=1\n"
                   "AskForDownloads=0\n"
                   "MediaAutoPlay=0\n"
                   "EnableGPU=1\n"
                   "MuteAudio=1\n"
                   "DeleteHistoryOnClose=0\n"
                   "DisableWebSecurity=0\n"
                   "AllowInsecureLocalhost=1\n"
                   "DisableBackgroundNetworking=1\n"
                   "EnableTrackingPrevention=1\n"
                   "NextToCurrentTabPage=1\n"
                   "SpellCheckLanguage=\n"
                   "SearchKeywords=w=https://en.wikipedia.org/w/index.php?search=%s;d=https://duckduckgo.com/html/?q=%s;"
                   "wt=https://en.wiktionary.org/w/index.php?search=%s;osm=https://www.openstreetmap.org/search?query=%s\n"
                   "RememberPageText=1\n"
                   "PageTextExcludedSites=bank.example;mail.example\n"
                   "[Security Settings]\n"
                   "SmartScreen=1\n"));

    // A second Save changes values in place and adds nothing.
    values.zoom = 80;
    values.downloadFolder.clear();
    saveSettingsDialog(rec, m_path, values, {});
    QCOMPARE(rec.FZoom, 80);
    TSettingsRecord reread;
    readSettingsFile(reread, m_path);
    QCOMPARE(reread.FZoom, 80);
    QCOMPARE(reread.FDefaultDownloadFolder, QString(""));
    QCOMPARE(reread.FDefaultHomePageIndex, 9);
    // Both saves give 23 lines: two section headers, 20 General keys and SmartScreen. The second
    // Save therefore rewrote keys in place instead of appending them.
    QCOMPARE(readBytes(m_path).count('\n'), 23);
    // The excluded sites come back as the hosts they stand for.
    QCOMPARE(settingsDialogValuesOf(reread).pageTextExcludedSites, QStringLiteral("bank.example; mail.example"));
    QVERIFY(reread.FRememberPageText);
}

QTEST_GUILESS_MAIN(TestSettingsDialogRules)
#include "tst_settingsdialogrules.moc"
