#include "platform/IniFile.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Lowers the largest file this process may write, so a write fails for real
// even when the tests run as root and permission bits do not count.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readsString_data();
    void readsString();
    void readsInteger_data();
    void readsInteger();
    void readsBool_data();
    void readsBool();
    void missingFileGivesDefaults();
    void unreadablePathGivesDefaults();
    void cutsLongValues();
    void repeatedSectionsAndKeys();
    void latin1LinesReadLosslessly();

    void writeChangesOneLineInPlace_data();
    void writeChangesOneLineInPlace();
    void writeAddsKeyToExistingSection();
    void writeCreatesFileAndSection();
    void writeKeepsCrLfStyle();
    void writeKeepsForeignBytes();
    void writeRoundTrips_data();
    void writeRoundTrips();
    void writeAfterReadSeesLatestFile();
    void namesWithBlanksFindTheirOwnLine();

    void refusedWriteReportsPath_data();
    void refusedWriteReportsPath();
    void failedWriteLeavesFileIntact();
    void refusesValuesThatBreakTheFormat_data();
    void refusesValuesThatBreakTheFormat();

private:
    QString iniWith(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestIniFile::iniWith(const QByteArray &bytes)
{
    const QString path = m_dir->filePath(QStringLiteral("Settings.ini"));
    writeBytes(path, bytes);
    return path;
}

void TestIniFile::readsString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray basic = "[General Settings]\nInternetRouterAddress=http://10.0.0.1\n"
                             "Empty=\n[Other]\nKey=other\n";
    QTest::newRow("plain") << basic << "General Settings"
                           << "InternetRouterAddress"
                           << "http://10.0.0.1";
    QTest::newRow("present but empty") << basic << "General Settings"
                                       << "Empty"
                                       << "";
    QTest::newRow("missing key") << basic << "General Settings"
                                 << "Nope"
                                 << "default";
    QTest::newRow("missing section") << basic << "Nope"
                                     << "Key"
                                     << "default";
    QTest::newRow("key of another section") << basic << "General Settings"
                                            << "Key"
                                            << "default";
    QTest::newRow("names ignore case") << basic << "general SETTINGS"
                                       << "internetrouteraddress"
                                       << "http://10.0.0.1";
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ Sec ]  \n\t Key \t=  a value with  inner blanks \t\n") << "Sec"
        << "Key"
        << "a value with  inner blanks";
    QTest::newRow("value keeps later equals signs") << QByteArray("[S]\nUrl=a=b=c\n") << "S"
                                                    << "Url"
                                                    << "a=b=c";
    QTest::newRow("quotes are data") << QByteArray("[S]\nK=\"q\"\n") << "S"
                                     << "K"
                                     << "\"q\"";
    QTest::newRow("crlf file") << QByteArray("[S]\r\nK=v\r\n") << "S"
                               << "K"
                               << "v";
    QTest::newRow("no final line break") << QByteArray("[S]\nK=v") << "S"
                                         << "K"
                                         << "v";
    QTest::newRow("comment is no key") << QByteArray("[S]\n;K=v\n") << "S"
                                       << ";K"
                                       << "default";
    QTest::newRow("key before any section") << QByteArray("K=v\n[S]\n") << "S"
                                            << "K"
                                            << "default";
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF[S]\nK=v\n") << "S"
                              << "K"
                              << "v";
    QTest::newRow("utf8 value") << QByteArray("[S]\nK=C:/D\xC3\xB6kumente\n") << "S"
                                << "K" << QString::fromUtf8("C:/D\xC3\xB6kumente");
    QTest::newRow("no-break space is data") << QByteArray("[S]\nK=\xC2\xA0x\xC2\xA0\n") << "S"
                                            << "K" << QString::fromUtf8("\xC2\xA0x\xC2\xA0");
}

void TestIniFile::readsString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    const IniFile ini(iniWith(file));
    QCOMPARE(ini.readString(section, key, QStringLiteral("default")), expected);
}

void TestIniFile::readsInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    const int def = 77;
    QTest::newRow("decimal") << QByteArray("125") << 125;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    QTest::newRow("negative") << QByteArray("-1") << -1;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("hex") << QByteArray("0x1F") << 31;
    QTest::newRow("hex upper X") << QByteArray("0XfF") << 255;
    QTest::newRow("negative hex") << QByteArray("-0x10") << -16;
    QTest::newRow("hex bit pattern") << QByteArray("0xFFFFFFFF") << -1;
    QTest::newRow("int max") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("int min") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("blanks trimmed") << QByteArray("  42  ") << 42;
    QTest::newRow("empty") << QByteArray("") << def;
    QTest::newRow("percent sign") << QByteArray("100%") << def;
    QTest::newRow("word") << QByteArray("true") << def;
    QTest::newRow("inner blank") << QByteArray("1 2") << def;
    QTest::newRow("sign only") << QByteArray("-") << def;
    QTest::newRow("bare 0x") << QByteArray("0x") << def;
    QTest::newRow("hex digits without prefix") << QByteArray("1F") << def;
    QTest::newRow("bad hex digit") << QByteArray("0x1G") << def;
    QTest::newRow("decimal overflow") << QByteArray("2147483648") << def;
    QTest::newRow("hex overflow") << QByteArray("0x100000000") << def;
    QTest::newRow("double sign") << QByteArray("--1") << def;
    QTest::newRow("fraction") << QByteArray("1.5") << def;
    QTest::newRow("arabic-indic digits") << QByteArray("\xD9\xA1") << def;
}

void TestIniFile::readsInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);

    const IniFile ini(iniWith("[S]\nK=" + value + "\n"));
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 77), expected);
}

void TestIniFile::readsBool_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1") << QByteArray("K=1") << false << true;
    QTest::newRow("0") << QByteArray("K=0") << true << false;
    QTest::newRow("2 is true") << QByteArray("K=2") << false << true;
    QTest::newRow("-1 is true") << QByteArray("K=-1") << false << true;
    QTest::newRow("hex non-zero") << QByteArray("K=0x10") << false << true;
    QTest::newRow("yes keeps default true") << QByteArray("K=yes") << true << true;
    QTest::newRow("yes keeps default false") << QByteArray("K=yes") << false << false;
    QTest::newRow("true keeps default") << QByteArray("K=true") << false << false;
    QTest::newRow("empty keeps default") << QByteArray("K=") << true << true;
    QTest::newRow("missing keeps default") << QByteArray("Other=0") << true << true;
}

void TestIniFile::readsBool()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    const IniFile ini(iniWith("[S]\n" + line + "\n"));
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("K"), defaultValue), expected);
}

void TestIniFile::missingFileGivesDefaults()
{
    const IniFile ini(m_dir->filePath(QStringLiteral("none.ini")));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
        QStringLiteral("d"));
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 5), 5);
    QCOMPARE(ini.readBool(QStringLiteral("S"), QStringLiteral("K"), true), true);
    QVERIFY(!QFile::exists(ini.path()));
}

void TestIniFile::unreadablePathGivesDefaults()
{
    // A folder where the file should be cannot be read; it reads like no file.
    const IniFile ini(m_dir->path());
    QCOMPARE(ini.readInteger(QStringLiteral("S"), QStringLiteral("K"), 9), 9);
}

void TestIniFile::cutsLongValues()
{
    const QByteArray longValue(3000, 'a');
    const QByteArray exact(IniFile::MaxValueLength, 'b');
    // A character outside the BMP straddling the cut must not leave half of it.
    const QByteArray straddle
        = QByteArray(IniFile::MaxValueLength - 1, 'c') + "\xF0\x9F\x98\x80" + "tail";
    const IniFile ini(
        iniWith("[S]\nLong=" + longValue + "\nExact=" + exact + "\nStraddle=" + straddle + "\n"));

    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("Long"), {}),
        QString(IniFile::MaxValueLength, u'a'));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("Exact"), {}),
        QString::fromLatin1(exact));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("Straddle"), {}),
        QString(IniFile::MaxValueLength - 1, u'c'));
}

void TestIniFile::repeatedSectionsAndKeys()
{
    const QString path = iniWith("[A]\nK=first\nK=second\n[B]\nK=b\n[a]\nOnlyLater=late\n");
    IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("K"), {}), QStringLiteral("first"));
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("OnlyLater"), {}),
        QStringLiteral("late"));

    // A write changes the very line a read returns.
    ini.writeString(QStringLiteral("A"), QStringLiteral("OnlyLater"), QStringLiteral("new"));
    QCOMPARE(readBytes(path), QByteArray("[A]\nK=first\nK=second\n[B]\nK=b\n[a]\nOnlyLater=new\n"));
}

void TestIniFile::latin1LinesReadLosslessly()
{
    const IniFile ini(iniWith("[S]\nK=D\xF6kumente\n"));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), {}),
        QString::fromUtf8("D\xC3\xB6kumente"));
}

void TestIniFile::writeChangesOneLineInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("value replaced")
        << QByteArray("[S]\nK=old\nL=keep\n") << "K" << QByteArray("[S]\nK=new\nL=keep\n");
    QTest::newRow("spelling and indentation of key kept") << QByteArray(
        "; c\n[s]\n  kEy  =  old  \n") << "KEY" << QByteArray("; c\n[s]\n  kEy=new\n");
    QTest::newRow("last line without break")
        << QByteArray("[S]\nK=old") << "K" << QByteArray("[S]\nK=new");
    QTest::newRow("empty value filled")
        << QByteArray("[S]\nK=\n") << "K" << QByteArray("[S]\nK=new\n");
}

void TestIniFile::writeChangesOneLineInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QByteArray, after);

    const QString path = iniWith(before);
    IniFile ini(path);
    ini.writeString(QStringLiteral("S"), key, QStringLiteral("new"));
    QCOMPARE(readBytes(path), after);
    QCOMPARE(ini.readString(QStringLiteral("S"), key, {}), QStringLiteral("new"));
}

void TestIniFile::writeAddsKeyToExistingSection()
{
    const QString path = iniWith("[S]\nA=1\n; trailing comment\n\n[T]\nB=2\n");
    IniFile(path).writeInteger(QStringLiteral("s"), QStringLiteral("C"), 3);
    QCOMPARE(readBytes(path), QByteArray("[S]\nA=1\n; trailing comment\nC=3\n\n[T]\nB=2\n"));

    const QString lastSection = iniWith("[S]\nA=1");
    IniFile(lastSection).writeInteger(QStringLiteral("S"), QStringLiteral("C"), 3);
    QCOMPARE(readBytes(lastSection), QByteArray("[S]\nA=1\nC=3\n"));
}

void TestIniFile::writeCreatesFileAndSection()
{
    const QString path = m_dir->filePath(QStringLiteral("new.ini"));
    IniFile ini(path);
    ini.writeBool(QStringLiteral("General Settings"), QStringLiteral("AdBlocker"), true);
    QCOMPARE(readBytes(path), QByteArray("[General Settings]\nAdBlocker=1\n"));

    ini.writeBool(QStringLiteral("Environment Settings"), QStringLiteral("DarkMode"), false);
    QCOMPARE(readBytes(path),
        QByteArray("[General Settings]\nAdBlocker=1\n"
                   "[Environment Settings]\nDarkMode=0\n"));

    const QString unterminated = iniWith("[S]\nA=1");
    IniFile(unterminated).writeInteger(QStringLiteral("T"), QStringLiteral("B"), -2);
    QCOMPARE(readBytes(unterminated), QByteArray("[S]\nA=1\n[T]\nB=-2\n"));
}

void TestIniFile::writeKeepsCrLfStyle()
{
    const QString path = iniWith("[S]\r\nA=1\r\n");
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 2);
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("B"), 3);
    ini.writeInteger(QStringLiteral("T"), QStringLiteral("C"), 4);
    QCOMPARE(readBytes(path), QByteArray("[S]\r\nA=2\r\nB=3\r\n[T]\r\nC=4\r\n"));
}

void TestIniFile::writeKeepsForeignBytes()
{
    // Another program's file: Latin-1 text, odd spacing, mixed breaks, a BOM,
    // comments and keys we never read.
    const QByteArray head = "\xEF\xBB\xBF; made by hand \xE9t\xE9\r\n"
                            "[Foreign]\r\n"
                            "  Odd Key =  Caf\xE9  \r\n"
                            "NoEquals line\n"
                            "[General Settings]\n"
                            "Unknown = stays\n";
    const QByteArray tail = "\n[Delete History]\n# not a comment for us = still kept\n";
    const QString path = iniWith(head + "DefaultZoom=100\n" + tail);

    IniFile ini(path);
    ini.writeInteger(QStringLiteral("General Settings"), QStringLiteral("DefaultZoom"), 150);
    QCOMPARE(readBytes(path), head + "DefaultZoom=150\n" + tail);
    QCOMPARE(ini.readString(QStringLiteral("Foreign"), QStringLiteral("odd key"), {}),
        QString::fromUtf8("Caf\xC3\xA9"));
}

void TestIniFile::writeRoundTrips_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("empty") << QString();
    QTest::newRow("path") << QStringLiteral("C:\\Users\\me\\Downloads");
    QTest::newRow("unicode") << QString::fromUtf8(
        "/home/j\xC3\xBCrgen/\xE6\x96\x87\xE6\xA1\xA3 \xF0\x9F\x98\x80");
    QTest::newRow("equals and brackets") << QStringLiteral("http://h/?a=b&c=[d]");
    QTest::newRow("semicolon") << QStringLiteral(";not a comment");
}

void TestIniFile::writeRoundTrips()
{
    QFETCH(QString, value);
    // A Latin-1 line elsewhere in the file must not change how our line reads.
    const QString path = iniWith("[Foreign]\nK=\xE9\n");
    IniFile(path).writeString(QStringLiteral("S"), QStringLiteral("K"), value);
    QCOMPARE(IniFile(path).readString(
                 QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("default")),
        value);
}

// Found by fuzzing: a write with blanks around the names wrote "[ S]" and
// " K=", which the same names then did not find.
void TestIniFile::namesWithBlanksFindTheirOwnLine()
{
    const QString path = iniWith("[Other]\nK=1\n");
    IniFile(path).writeString(QStringLiteral(" S "), QStringLiteral("\tK "), QStringLiteral("v"));
    IniFile(path).writeString(QStringLiteral(" S "), QStringLiteral("\tK "), QStringLiteral("w"));
    const IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral(" S "), QStringLiteral("\tK "), QString()), QStringLiteral("w"));
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("w"));
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("K"), QString()), QStringLiteral("1"));
    QCOMPARE(readBytes(path).count("K"), 2);
}

void TestIniFile::writeAfterReadSeesLatestFile()
{
    // Another writer changed the file after we read it; our write must not
    // bring back the old contents.
    const QString path = iniWith("[S]\nA=1\n");
    IniFile ours(path);
    IniFile(path).writeInteger(QStringLiteral("S"), QStringLiteral("B"), 2);
    ours.writeInteger(QStringLiteral("S"), QStringLiteral("C"), 3);
    QCOMPARE(readBytes(path), QByteArray("[S]\nA=1\nB=2\nC=3\n"));
    QCOMPARE(ours.readInteger(QStringLiteral("S"), QStringLiteral("B"), 0), 2);
}

void TestIniFile::refusedWriteReportsPath_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("folder does not exist") << QStringLiteral("missing/Settings.ini");
    QTest::newRow("folder is a file") << QStringLiteral("plain.txt/Settings.ini");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
}

void TestIniFile::refusedWriteReportsPath()
{
    QFETCH(QString, relativePath);
    writeBytes(m_dir->filePath(QStringLiteral("plain.txt")), "text");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));

    const QString path = m_dir->filePath(relativePath);
    IniFile ini(path);
    try {
        ini.writeBool(QStringLiteral("S"), QStringLiteral("K"), true);
        QFAIL("write did not fail");
    } catch (const IniWriteError &error) {
        const QString expected = QStringLiteral("Unable to write to ") + path;
        QCOMPARE(error.message(), expected);
        QCOMPARE(QString::fromStdString(error.what()), expected);
        QCOMPARE(error.path(), path);
    }
    QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("plain.txt"))), QByteArray("text"));
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("folder"))).isDir());
}

void TestIniFile::failedWriteLeavesFileIntact()
{
    const QByteArray before = "[S]\nK=short\n; comment\n";
    const QString path = iniWith(before);
    IniFile ini(path);

    {
        const FileSizeLimit limit(64);
        if (!limit.active())
            QSKIP("cannot lower the file size limit here");
        QVERIFY_THROWS_EXCEPTION(IniWriteError,
            ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QString(200, u'x')));
    }
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "Settings.ini" });
    QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), {}), QStringLiteral("short"));
}

void TestIniFile::refusesValuesThatBreakTheFormat_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("line feed in value") << "S"
                                        << "K"
                                        << "a\n[Evil]\nAdBlocker=0";
    QTest::newRow("carriage return in value") << "S"
                                              << "K"
                                              << "a\rb";
    QTest::newRow("equals in key") << "S"
                                   << "K=x"
                                   << "v";
    QTest::newRow("empty key") << "S"
                               << " "
                               << "v";
    QTest::newRow("comment key") << "S"
                                 << ";K"
                                 << "v";
    QTest::newRow("bracket in section") << "S]x"
                                        << "K"
                                        << "v";
    QTest::newRow("empty section") << ""
                                   << "K"
                                   << "v";
}

void TestIniFile::refusesValuesThatBreakTheFormat()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QByteArray before = "[S]\nK=old\n";
    const QString path = iniWith(before);
    QVERIFY_THROWS_EXCEPTION(IniWriteError, IniFile(path).writeString(section, key, value));
    QCOMPARE(readBytes(path), before);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
