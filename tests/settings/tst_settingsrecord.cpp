/*
 * Checks the settings record against its INI file. With no file, reading fills every field with
 * defaults; otherwise it fills them with the stored values, matching section and key names
 * regardless of case. The writers (the dialog's rows, the delete-history choices and the switch
 * functions) must write exactly the keys the reader reads and touch only their own lines, and they
 * report a failed write as IniWriteError. A table of boolean keys, with their sections and
 * defaults, drives most checks through member pointers into TSettingsRecord. init gives each test
 * a fresh temporary folder, so every test starts with no settings file at m_path.
 */
#include "settings/SettingsRecord.h"
#include "platform/ExecutableDir.h"
#include "platform/IniFile.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The boolean keys with their sections and defaults, spelled out here on
// purpose rather than taken from the code under test.
struct BoolKey
{
    const char *section;
    const char *key;
    // A pointer to a bool member, so loops can read or set the matching field of any record as
    // rec.*k.field.
    bool TSettingsRecord::*field;
    bool defaultValue;
};

// Each row pairs a key with the field it fills and that field's default. The section decides where
// readsEveryKey places the line and where stored() looks for the written value.
const BoolKey boolKeys[] = {
    { "General Settings", "AutoSavePasswords", &TSettingsRecord::FAutoSavePasswords, true },
    { "General Settings", "AskForDownloads", &TSettingsRecord::FAskForDownloads, false },
    { "General Settings", "MediaAutoPlay", &TSettingsRecord::FMediaAutoPlay, false },
    { "General Settings", "EnableGPU", &TSettingsRecord::FEnableGPU, true },
    { "General Settings", "MuteAudio", &TSettingsRecord::FMuteAudio, false },
    { "General Settings", "DeleteHistoryOnClose", &TSettingsRecord::FDeleteHistoryOnClose, false },
    { "General Settings", "DisableWebSecurity", &TSettingsRecord::FDisableWebSecurity, false },
    { "General Settings", "AllowInsecureLocalhost", &TSettingsRecord::FAllowInsecureLocalhost,
        true },
    { "General Settings", "DisableBackgroundNetworking",
        &TSettingsRecord::FDisableBackgroundNetworking, true },
    { "General Settings", "EnableTrackingPrevention", &TSettingsRecord::FEnableTrackingPrevention,
        true },
    { "General Settings", "NextToCurrentTabPage", &TSettingsRecord::FNextToCurrentTabPage, false },
    { "General Settings", "AdBlocker", &TSettingsRecord::FAdBlocker, true },
    { "General Settings", "RememberPageText", &TSettingsRecord::FRememberPageText, false },
    { "Security Settings", "SmartScreen", &TSettingsRecord::FSmartScreen, true },
    { "Environment Settings", "BlockImages", &TSettingsRecord::FBlockImages, false },
    { "Environment Settings", "PrivateMode", &TSettingsRecord::FPrivateMode, false },
    { "Environment Settings", "MenuToolbar", &TSettingsRecord::FMenuToolbar, false },
    { "Environment Settings", "ToolbarHints", &TSettingsRecord::FToolbarHints, true },
    { "Environment Settings", "BrowserStatusBar", &TSettingsRecord::FBrowserStatusBar, false },
    { "Environment Settings", "DarkMode", &TSettingsRecord::FDarkMode, true },
    { "Delete History", "BrowsingHistory", &TSettingsRecord::FBrowsingHistory, true },
    { "Delete History", "DownloadHistory", &TSettingsRecord::FDownloadHistory, true },
    { "Delete History", "Cookies", &TSettingsRecord::FCookies, true },
    { "Delete History", "Images", &TSettingsRecord::FImages, true },
    { "Delete History", "Passwords", &TSettingsRecord::FPasswords, true },
    { "Delete History", "AutofillData", &TSettingsRecord::FAutofillData, true },
    { "Delete History", "SiteSettings", &TSettingsRecord::FSiteSettings, true },
};

// Reads one key back through IniFile, giving the marker "<absent>" when the key is missing, so
// tests can tell an unwritten key from any written value.
QString stored(const QString &path, const char *section, const char *key)
{
    return IniFile(path).readString(
        QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<absent>"));
}

using Toggle = void (*)(TSettingsRecord &, const QString &);

} // namespace

// Toggle is the signature shared by the switch functions, which change a record and write to the
// given path; declaring it a metatype lets it be a column of test data.
Q_DECLARE_METATYPE(Toggle)

class TestSettingsRecord : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void defaultsWithoutFile();
    void readsEveryKey();
    void readsValuesAsStored_data();
    void readsValuesAsStored();
    void engineOptions();

    void everyWrittenKeyReadsBack();
    void historyDaysIsReadFromTheFileOnly();
    void deleteHistoryChoices();
    void crossSwitches_data();
    void crossSwitches();
    void simpleSwitches_data();
    void simpleSwitches();
    void switchesKeepForeignLines();
    void failedWritesKeepNewFieldValues();

    void settingsFileBesideExecutable();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Called by Qt before each test function. Replacing m_dir removes the previous temporary folder,
// and m_path names a file that does not exist yet.
void TestSettingsRecord::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Settings.ini"));
}

void TestSettingsRecord::defaultsWithoutFile()
{
    TSettingsRecord rec;
    // Spoil every field so the reader has to set each one.
    rec.FDefaultDownloadFolder = QStringLiteral("x");
    rec.FZoom = rec.FDefaultHomePageIndex = -99;
    rec.FInternetRouterAddress = rec.FNASDeviceAddress = QStringLiteral("x");
    for (const BoolKey &k : boolKeys)
        rec.*k.field = !k.defaultValue;

    readSettingsFile(rec, m_path);

    // A nonempty default path keeps the folder checks meaningful, since the value read in the
    // empty-folder row of readsValuesAsStored must then differ from it.
    QVERIFY(!getDefaultPath().isEmpty());
    QCOMPARE(rec.FDefaultDownloadFolder, getDefaultPath());
    QCOMPARE(rec.FZoom, 100);
    QCOMPARE(rec.FInternetRouterAddress, QStringLiteral("https://192.168.1.1"));
    QCOMPARE(rec.FNASDeviceAddress, QStringLiteral("https://192.168.1.1"));
    QCOMPARE(rec.FDefaultHomePageIndex, 1);
    for (const BoolKey &k : boolKeys) {
        QVERIFY2(rec.*k.field == k.defaultValue, k.key);
        // A freshly constructed record must hold the same defaults as a read with no file.
        QVERIFY2(TSettingsRecord().*k.field == k.defaultValue, k.key);
    }
    QVERIFY(!rec.FHideToolbar);
    QVERIFY(!rec.FGoBigScreen);
    // Reading with no file must not create one.
    QVERIFY(!QFile::exists(m_path));
}

void TestSettingsRecord::readsEveryKey()
{
    // Every key off its default, names in other cases to show the lookup
    // does not care, sections in an unusual order.
    QByteArray file = "[delete history]\n";
    QByteArray security = "[SECURITY SETTINGS]\n";
    QByteArray environment = "[Environment Settings]\n";
    QByteArray general = "[General Settings]\n"
                         "defaultdownloadfolder=/srv/downloads\n"
                         "DefaultZoom=175\n"
                         "InternetRouterAddress=http://10.0.0.138\n"
                         "NASDeviceAddress=http://nas.local:5000\n"
                         "DefaultHomePageIndex=5\n";
    // Each key gets the opposite of its default, so a key the reader skips keeps its default and
    // fails the check below.
    for (const BoolKey &k : boolKeys) {
        const QByteArray line = QByteArray(k.key) + '=' + (k.defaultValue ? "0" : "1") + '\n';
        const QByteArray section(k.section);
        // Delete History keys fall to the last branch and are written in capitals, under a section
        // header written in lower case; upper-casing leaves the digits unchanged.
        if (section == "General Settings")
            general += line;
        else if (section == "Security Settings")
            security += line;
        else if (section == "Environment Settings")
            environment += line;
        else
            file += line.toUpper();
    }
    // The sections go into the file in a different order from the table, so the reader cannot rely
    // on their order.
    writeBytes(m_path, file + environment + security + general);

    TSettingsRecord rec;
    readSettingsFile(rec, m_path);
    QCOMPARE(rec.FDefaultDownloadFolder, QStringLiteral("/srv/downloads"));
    // The stored key is DefaultZoom, while the field is FZoom.
    QCOMPARE(rec.FZoom, 175);
    QCOMPARE(rec.FInternetRouterAddress, QStringLiteral("http://10.0.0.138"));
    QCOMPARE(rec.FNASDeviceAddress, QStringLiteral("http://nas.local:5000"));
    QCOMPARE(rec.FDefaultHomePageIndex, 5);
    for (const BoolKey &k : boolKeys)
        QVERIFY2(rec.*k.field == !k.defaultValue, k.key);
}

void TestSettingsRecord::readsValuesAsStored_data()
{
    QTest::addColumn<QByteArray>("general");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("homePage");
    QTest::addColumn<bool>("askForDownloads");

    // Rows that leave a column's key unset expect its default: the default path, zoom 100, home
    // page index 1 and AskForDownloads false.
    const QString folder = getDefaultPath();
    // An empty stored folder is kept as empty rather than replaced by the default path.
    QTest::newRow("empty folder is no folder")
        << QByteArray("DefaultDownloadFolder=\n") << QString("") << 100 << 1 << false;
    // The home page index is taken as stored, with no range check in either direction.
    QTest::newRow("home page index out of range")
        << QByteArray("DefaultHomePageIndex=9\n") << folder << 100 << 9 << false;
    QTest::newRow("negative home page index")
        << QByteArray("DefaultHomePageIndex=-3\n") << folder << 100 << -3 << false;
    QTest::newRow("zoom without range check")
        << QByteArray("DefaultZoom=1000\n") << folder << 1000 << 1 << false;
    // A value that is not a whole number, such as 150%, falls back to the default of 100, while a
    // 0x prefix is read as hexadecimal: 0x7D gives 125.
    QTest::newRow("zoom with percent sign")
        << QByteArray("DefaultZoom=150%\n") << folder << 100 << 1 << false;
    QTest::newRow("hex zoom") << QByteArray("DefaultZoom=0x7D\n") << folder << 125 << 1 << false;
    // Any nonzero integer reads as true, including 2 and -1. "yes" is not a number and gives
    // false, the same as this key's default.
    QTest::newRow("boolean 2") << QByteArray("AskForDownloads=2\n") << folder << 100 << 1 << true;
    QTest::newRow("boolean -1") << QByteArray("AskForDownloads=-1\n") << folder << 100 << 1 << true;
    QTest::newRow("boolean yes") << QByteArray("AskForDownloads=yes\n") << folder << 100 << 1
                                 << false;
}

void TestSettingsRecord::readsValuesAsStored()
{
    QFETCH(QByteArray, general);
    QFETCH(QString, folder);
    QFETCH(int, zoom);
    QFETCH(int, homePage);
    QFETCH(bool, askForDownloads);

    writeBytes(m_path, "[General Settings]\n" + general);
    TSettingsRecord rec;
    readSettingsFile(rec, m_path);
    QCOMPARE(rec.FDefaultDownloadFolder, folder);
    QCOMPARE(rec.FZoom, zoom);
    QCOMPARE(rec.FDefaultHomePageIndex, homePage);
    QCOMPARE(rec.FAskForDownloads, askForDownloads);
}

void TestSettingsRecord::engineOptions()
{
    // m_path has no file yet, so these are the engine's defaults.
    const EngineOptions defaults = readEngineOptions(m_path);
    QCOMPARE(defaults.mediaAutoPlay, false);
    QCOMPARE(defaults.enableGPU, true);
    QCOMPARE(defaults.muteAudio, false);
    QCOMPARE(defaults.disableWebSecurity, false);
    QCOMPARE(defaults.smartScreen, true);
    QCOMPARE(defaults.allowInsecureLocalhost, true);
    QCOMPARE(defaults.disableBackgroundNetworking, true);
    QCOMPARE(defaults.enableTrackingPrevention, true);

    // SmartScreen is written under two sections; the expected false shows that the value under
    // Security Settings wins over the one under General Settings. 2 and -1 must read as true here
    // as well.
    writeBytes(m_path,
        "[General Settings]\nMediaAutoPlay=2\nEnableGPU=0\nMuteAudio=1\n"
        "DisableWebSecurity=-1\nAllowInsecureLocalhost=0\nDisableBackgroundNetworking=0\n"
        "EnableTrackingPrevention=0\nSmartScreen=1\n"
        "[Security Settings]\nSmartScreen=0\n");
    const EngineOptions flipped = readEngineOptions(m_path);
    QCOMPARE(flipped.mediaAutoPlay, true);
    QCOMPARE(flipped.enableGPU, false);
    QCOMPARE(flipped.muteAudio, true);
    QCOMPARE(flipped.disableWebSecurity, true);
    QCOMPARE(flipped.smartScreen, false);
    QCOMPARE(flipped.allowInsecureLocalhost, false);
    QCOMPARE(flipped.disableBackgroundNetworking, false);
    QCOMPARE(flipped.enableTrackingPrevention, false);

    // The start-up reader and the main window's reader agree.
    TSettingsRecord rec;
    readSettingsFile(rec, m_path);
    QCOMPARE(rec.FMediaAutoPlay, flipped.mediaAutoPlay);
    QCOMPARE(rec.FEnableGPU, flipped.enableGPU);
    QCOMPARE(rec.FSmartScreen, flipped.smartScreen);
}

void TestSettingsRecord::everyWrittenKeyReadsBack()
{
    // Drive every writer with values off the defaults, then read into a
    // fresh record: each field must come back, so no key is written that
    // is not read and no read key lacks a writer.
    TSettingsRecord rec;
    // A folder name with non-ASCII letters, given as UTF-8 here, checks that text comes back
    // unchanged after the write and read.
    rec.FDefaultDownloadFolder = QString::fromUtf8("/home/j\xC3\xBCrgen/T\xC3\xA9l\xC3\xA9"
                                                   "chargements");
    rec.FZoom = 300;
    // Values holding '=', '?', '%s' and ';' check that each is stored and read back whole, not
    // split or cut at those marks.
    rec.FInternetRouterAddress = QStringLiteral("http://router.lan/?a=b");
    rec.FNASDeviceAddress = QStringLiteral("http://nas.lan:5000");
    rec.FDefaultHomePageIndex = 4;
    rec.FSearchKeywords = QStringLiteral("x=https://x.example/?q=%s");
    rec.FPageTextExcludedSites = QStringLiteral("bank.example;mail.example");
    for (const BoolKey &k : boolKeys)
        rec.*k.field = !k.defaultValue;
    {
        // The settings dialog's keys, as its Save writes them (dialogs/).
        IniFile ini(m_path);
        // Only rows marked inSettingsDialog are written here. Closing the scope ends this IniFile
        // before the other writers open the same file.
        for (const SettingRow &row : settingRows())
            if (row.inSettingsDialog)
                writeSetting(ini, rec, row);
    }

    // The choices come from the record, whose delete-history fields were all set off their
    // defaults above.
    DeleteHistoryChoices choices = deleteHistoryChoicesOf(rec);
    writeDeleteHistoryChoices(rec, m_path, choices);

    // A switch flips its field and writes it; two flips leave the file
    // holding the record's (non-default) value.
    const Toggle toggles[] = { togglePrivateMode, toggleMenuToolbar, toggleToolbarHints,
        toggleBrowserStatusBar, toggleDarkMode };
    for (Toggle toggle : toggles) {
        toggle(rec, m_path);
        toggle(rec, m_path);
    }
    // The ad-block pair can only be off-default together through the cross rule.
    rec.FAdBlocker = true;
    rec.FBlockImages = false;
    // Starting from AdBlocker on and BlockImages off, this switch turns image blocking on and the
    // ad-blocker off, which leaves both off their defaults and both written.
    toggleBlockImages(rec, m_path);

    TSettingsRecord reread;
    readSettingsFile(reread, m_path);
    QCOMPARE(reread.FDefaultDownloadFolder, rec.FDefaultDownloadFolder);
    QCOMPARE(reread.FZoom, rec.FZoom);
    QCOMPARE(reread.FInternetRouterAddress, rec.FInternetRouterAddress);
    QCOMPARE(reread.FNASDeviceAddress, rec.FNASDeviceAddress);
    QCOMPARE(reread.FDefaultHomePageIndex, rec.FDefaultHomePageIndex);
    QCOMPARE(reread.FSearchKeywords, rec.FSearchKeywords);
    QCOMPARE(reread.FPageTextExcludedSites, rec.FPageTextExcludedSites);
    for (const BoolKey &k : boolKeys) {
        QVERIFY2(reread.*k.field == rec.*k.field, k.key);
        // Every boolean key must also be present in the file, so none passes merely by keeping its
        // default unwritten.
        QVERIFY2(stored(m_path, k.section, k.key) != "<absent>", k.key);
    }
    QVERIFY(!reread.FAdBlocker);
    QVERIFY(reread.FBlockImages);
}

// The history's age limit has no field in the dialog: it is read from the
// file (90 days unless set there) and handed to the engine.
void TestSettingsRecord::historyDaysIsReadFromTheFileOnly()
{
    QCOMPARE(readEngineOptions(m_path).historyDays, 90);
    writeBytes(m_path, "[General Settings]\nHistoryDays=30\n");
    QCOMPARE(readEngineOptions(m_path).historyDays, 30);
    QVERIFY(!settingRowOf(&TSettingsRecord::FHistoryDays).inSettingsDialog);
}

void TestSettingsRecord::deleteHistoryChoices()
{
    TSettingsRecord rec;
    // Fields not set here keep the struct's defaults, which the expected file shows as 1.
    DeleteHistoryChoices choices;
    choices.cookies = false;
    choices.siteSettings = false;
    // The record's fields follow the choices once they are written.
    writeDeleteHistoryChoices(rec, m_path, choices);

    QVERIFY(!rec.FCookies);
    QVERIFY(!rec.FSiteSettings);
    QVERIFY(rec.FPasswords);
    // The whole section is written, every key in a fixed order as 1 or 0; since the file did not
    // exist, nothing else is in it.
    QCOMPARE(readBytes(m_path),
        QByteArray("[Delete History]\n"
                   "BrowsingHistory=1\n"
                   "DownloadHistory=1\n"
                   "Cookies=0\n"
                   "Images=1\n"
                   "Passwords=1\n"
                   "AutofillData=1\n"
                   "SiteSettings=0\n"));
}

void TestSettingsRecord::crossSwitches_data()
{
    // Each row gives the switch to call, both fields before and after the call, and each key's
    // stored text, where "<absent>" means the call did not write that key.
    QTest::addColumn<Toggle>("toggle");
    QTest::addColumn<bool>("adBlockerBefore");
    QTest::addColumn<bool>("blockImagesBefore");
    QTest::addColumn<bool>("adBlockerAfter");
    QTest::addColumn<bool>("blockImagesAfter");
    QTest::addColumn<QString>("adBlockerStored");
    QTest::addColumn<QString>("blockImagesStored");

    const QString absent = QStringLiteral("<absent>");
    // Turning one on while the other is on turns the other off and writes both keys. Turning one
    // on while the other is off, or turning one off, writes only its own key.
    QTest::newRow("ad-blocker on switches image blocking off")
        << Toggle(toggleAdBlocker) << false << true << true << false << "1"
        << "0";
    QTest::newRow("ad-blocker on alone")
        << Toggle(toggleAdBlocker) << false << false << true << false << "1" << absent;
    QTest::newRow("ad-blocker off leaves image blocking")
        << Toggle(toggleAdBlocker) << true << true << false << true << "0" << absent;
    QTest::newRow("image blocking on switches ad-blocker off")
        << Toggle(toggleBlockImages) << true << false << false << true << "0"
        << "1";
    QTest::newRow("image blocking on alone")
        << Toggle(toggleBlockImages) << false << false << false << true << absent << "1";
    QTest::newRow("image blocking off leaves ad-blocker")
        << Toggle(toggleBlockImages) << true << true << true << false << absent << "0";
}

void TestSettingsRecord::crossSwitches()
{
    QFETCH(Toggle, toggle);
    QFETCH(bool, adBlockerBefore);
    QFETCH(bool, blockImagesBefore);
    QFETCH(bool, adBlockerAfter);
    QFETCH(bool, blockImagesAfter);
    QFETCH(QString, adBlockerStored);
    QFETCH(QString, blockImagesStored);

    TSettingsRecord rec;
    rec.FAdBlocker = adBlockerBefore;
    rec.FBlockImages = blockImagesBefore;
    toggle(rec, m_path);

    QCOMPARE(rec.FAdBlocker, adBlockerAfter);
    QCOMPARE(rec.FBlockImages, blockImagesAfter);
    QCOMPARE(stored(m_path, "General Settings", "AdBlocker"), adBlockerStored);
    QCOMPARE(stored(m_path, "Environment Settings", "BlockImages"), blockImagesStored);
}

void TestSettingsRecord::simpleSwitches_data()
{
    QTest::addColumn<Toggle>("toggle");
    QTest::addColumn<QString>("key");

    QTest::newRow("private mode") << Toggle(togglePrivateMode) << "PrivateMode";
    QTest::newRow("main menu") << Toggle(toggleMenuToolbar) << "MenuToolbar";
    QTest::newRow("toolbar hints") << Toggle(toggleToolbarHints) << "ToolbarHints";
    QTest::newRow("status bar") << Toggle(toggleBrowserStatusBar) << "BrowserStatusBar";
    QTest::newRow("dark mode") << Toggle(toggleDarkMode) << "DarkMode";
}

void TestSettingsRecord::simpleSwitches()
{
    QFETCH(Toggle, toggle);
    QFETCH(QString, key);

    TSettingsRecord rec;
    // A copy of the untouched record, holding the value each field had before the switch.
    const TSettingsRecord before = rec;
    toggle(rec, m_path);

    TSettingsRecord reread;
    readSettingsFile(reread, m_path);
    const QByteArray keyName = key.toLatin1();
    // Finds the table row for this key so its field can be reached through the member pointer.
    const auto it = std::find_if(std::begin(boolKeys), std::end(boolKeys),
        [&](const BoolKey &k) { return keyName == k.key; });
    QVERIFY(it != std::end(boolKeys));
    QCOMPARE(rec.*it->field, !(before.*it->field));
    QCOMPARE(reread.*it->field, rec.*it->field);
    // Exactly the one key, nothing else.
    QCOMPARE(readBytes(m_path),
        "[Environment Settings]\n" + keyName + '=' + (rec.*it->field ? "1" : "0") + '\n');

    // A second call restores the field and writes the old value back.
    toggle(rec, m_path);
    QCOMPARE(rec.*it->field, before.*it->field);
    QCOMPARE(stored(m_path, "Environment Settings", keyName.constData()),
        QString(before.*it->field ? "1" : "0"));
}

void TestSettingsRecord::switchesKeepForeignLines()
{
    // A comment line, CRLF line ends, an unknown key, a blank line and another section must all
    // come through byte for byte.
    const QByteArray head = "; hand-edited\r\n[Environment Settings]\r\nThemeName=Classic\r\n";
    const QByteArray tail = "PrivateMode=0\r\n\r\n[Plugins]\r\nFoo=bar\r\n";
    writeBytes(m_path, head + "DarkMode=1\r\n" + tail);

    TSettingsRecord rec;
    readSettingsFile(rec, m_path);
    // Only the DarkMode value changes, in place, and its line stays between the other keys.
    toggleDarkMode(rec, m_path);
    QCOMPARE(readBytes(m_path), head + "DarkMode=0\r\n" + tail);
}

void TestSettingsRecord::failedWritesKeepNewFieldValues()
{
    // The folder "missing" does not exist, so any write to this path fails.
    const QString badPath = m_dir->filePath(QStringLiteral("missing/Settings.ini"));

    TSettingsRecord rec;
    rec.FDarkMode = true;
    // The switch raises IniWriteError with the path in its message, yet the flipped value stays in
    // the record.
    try {
        toggleDarkMode(rec, badPath);
        QFAIL("write did not fail");
    } catch (const IniWriteError &error) {
        QCOMPARE(error.message(), QStringLiteral("Unable to write to ") + badPath);
    }
    QVERIFY(!rec.FDarkMode);

    // The cross rule still turns the ad-blocker on in the record, even though the write fails.
    rec.FAdBlocker = false;
    rec.FBlockImages = true;
    QVERIFY_THROWS_EXCEPTION(IniWriteError, toggleAdBlocker(rec, badPath));
    QVERIFY(rec.FAdBlocker);

    DeleteHistoryChoices choices;
    choices.cookies = false;
    QVERIFY_THROWS_EXCEPTION(IniWriteError, writeDeleteHistoryChoices(rec, badPath, choices));
    QVERIFY(rec.FCookies); // set only once the file holds the choice
}

void TestSettingsRecord::settingsFileBesideExecutable()
{
    // With the executable folder pointed at the temporary folder, the settings path is
    // Settings.ini inside it, which is m_path.
    setExecutableDirOverride(m_dir->path());
    QCOMPARE(settingsFilePath(), m_path);
    // An empty override returns to the executable's real folder; only the file name is checked
    // because that folder varies.
    setExecutableDirOverride({});
    QVERIFY(settingsFilePath().endsWith(QStringLiteral("/Settings.ini")));
}

QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
