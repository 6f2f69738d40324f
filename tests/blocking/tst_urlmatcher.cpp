// The prepared matcher must answer exactly as the plain scan does: upper-case
// both sides unit by unit and look for any non-empty entry in the URL.
#include "blocking/BlockListFile.h"
#include "blocking/PlainScan.h"
#include "blocking/UnitUpperCase.h"
#include "blocking/UrlMatcher.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <unordered_map>

namespace {

// Checks that UrlMatcher gives exactly the plain scan's answer: fixed rows for case rules and
// anchor lengths, generated lists over three alphabets with fixed seeds, a forced slot collision,
// and shared real data where available. Generated entries are built around the anchor and hashed
// lengths, which these two constants copy from the matcher, so that each length boundary gets
// exercised.
constexpr int kAnchor = UrlMatcher::kAnchorLength;
constexpr int kHashed = UrlMatcher::kHashedLength;

// Builds text from raw UTF-16 units, including NUL and lone surrogate halves, which a string
// literal would not hold.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

QString repeated(QChar c, int count)
{
    return QString(count, c);
}

// Characters chosen to hit the case rule's corners: mixed ASCII case, letters
// whose upper case lies elsewhere in the BMP, letters without a one-unit upper
// case, the halves of a surrogate pair, blanks and NUL.
const QString kAlphabet = QStringLiteral("aAbB.:/ ") + units({0x00E9, 0x00C9, 0x00DF, 0x01C5, 0x01C6,
                                                               0x03C2, 0x03A3, 0x0131, 0x0049, 0x00B5,
                                                               0x039C, 0xD801, 0xDC28, 0xDC00, 0x0000});

// Characters drawn uniformly from the alphabet, by index.
QString randomText(QRandomGenerator &random, const QString &alphabet, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(random.bounded(int(alphabet.size()))));
    return text;
}

// Changes the case of some characters: a URL that differs from an entry only
// by case must still contain it.
QString shuffleCase(QRandomGenerator &random, QString text)
{
    for (QChar &c : text) {
        if (random.bounded(2))
            c = random.bounded(2) ? c.toLower() : c.toUpper();
    }
    return text;
}

struct GeneratedCase
{
    QStringList entries;
    QStringList urls;
};

// Entries that are prefixes, extensions and substrings of one another, many of
// them around the matcher's anchor length and some around its longest hashed
// length, and URLs that contain them, nearly
// contain them, or are random.
GeneratedCase generateCase(QRandomGenerator &random, const QString &alphabet)
{
    GeneratedCase generated;
    const int entryCount = 1 + random.bounded(60);
    for (int i = 0; i < entryCount; ++i) {
        const int kind = random.bounded(6);
        if (kind == 0 && !generated.entries.isEmpty()) {
            const QString &other = generated.entries.at(random.bounded(int(generated.entries.size())));
            // Start and length are both drawn inclusively, so the substring may be empty or the
            // whole entry.
            const int from = random.bounded(int(other.size()) + 1);
            generated.entries.append(other.mid(from, random.bounded(int(other.size()) - from + 1)));
        } else if (kind == 1 && !generated.entries.isEmpty()) {
            const QString &other = generated.entries.at(random.bounded(int(generated.entries.size())));
            generated.entries.append(other + randomText(random, alphabet, 1 + random.bounded(6)));
        } else if (kind == 2) {
            generated.entries.append(QString());
        } else {
            // One entry in eight is sized around the hashed length, the others around the anchor
            // length, from 3 below to 4 above.
            const int around = random.bounded(8) == 0 ? kHashed : kAnchor;
            generated.entries.append(randomText(random, alphabet, around - 3 + random.bounded(8)));
        }
        if (random.bounded(4) == 0)
            generated.entries.last() = shuffleCase(random, generated.entries.last());
    }
    // Each case gets 40 URLs of 0 to 39 random units; two in three get an entry inserted, which
    // half the time has one unit replaced and a third of the time loses its last unit, giving near
    // misses.
    for (int i = 0; i < 40; ++i) {
        QString url = randomText(random, alphabet, random.bounded(40));
        if (random.bounded(3)) {
            // There is always at least one entry, because entryCount starts at 1.
            QString entry = generated.entries.at(random.bounded(int(generated.entries.size())));
            if (random.bounded(2) && !entry.isEmpty())
                entry[random.bounded(int(entry.size()))] = alphabet.at(random.bounded(int(alphabet.size())));
            if (random.bounded(3) == 0 && !entry.isEmpty())
                entry.chop(1);
            url.insert(random.bounded(int(url.size()) + 1), shuffleCase(random, entry));
        }
        generated.urls.append(url);
    }
    return generated;
}

} // namespace

class TestUrlMatcher : public QObject
{
    Q_OBJECT

private slots:
    void answersLikePlainScan_data();
    void answersLikePlainScan();
    void emptyMatcherMatchesNothing();
    void generatedListsAgreeWithPlainScan_data();
    void generatedListsAgreeWithPlainScan();
    void collidingAnchorsShareASlot();
    void sharedDataAgreesWithPlainScan();
};

void TestUrlMatcher::answersLikePlainScan_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("matches");

    const QString longEntry = QStringLiteral("tracker.example.net/pixel");
    // Each row is checked against both the plain scan and the matcher.
    QTest::newRow("fragment in host") << QStringList{"ads."} << "scheme://ADS.host.tld/b.js" << true;
    QTest::newRow("fragment anywhere") << QStringList{"ads."} << "scheme://host.tld/downloads.html" << true;
    QTest::newRow("case on both sides") << QStringList{"Ads.Host"} << "scheme://ads.host.tld/b.js" << true;
    QTest::newRow("no fragment") << QStringList{"ads.", "track"} << "scheme://host.tld/" << false;
    QTest::newRow("empty list") << QStringList{} << "scheme://host.tld/" << false;
    QTest::newRow("only empty entries") << QStringList{"", "", ""} << "scheme://host.tld/" << false;
    // Empty entries never match, so the only candidate is "a", and it is not found in the empty
    // URL.
    QTest::newRow("empty URL") << QStringList{"a", ""} << "" << false;
    QTest::newRow("one blank, URL without blank") << QStringList{" "} << "scheme://host.tld/a" << false;
    QTest::newRow("one blank, URL with blank") << QStringList{" "} << "scheme://host.tld/a b" << true;
    QTest::newRow("several matching entries") << QStringList{"host", "tld", "scheme"} << "scheme://host.tld/" << true;
    QTest::newRow("entry longer than URL") << QStringList{"scheme://host.tld/x"} << "scheme://host.tld/" << false;
    // Upper-casing unit by unit maps the lower-case accented e onto the capital in the URL.
    QTest::newRow("accented letter") << QStringList{units({0x00E9})} << units({0x00C9}) << true;
    // Sharp s has no single-unit upper case, so it stays as it is and cannot match "SS".
    QTest::newRow("sharp s has no one-unit upper case") << QStringList{units({0x00DF})} << "SS" << false;
    // The title-case and lower-case digraphs both upper-case to the same capital unit.
    QTest::newRow("title-case digraph") << QStringList{units({0x01C6})} << units({0x01C5}) << true;
    QTest::newRow("final sigma") << QStringList{units({0x03C2})} << units({0x03A3}) << true;
    // Dotless i and "i" both upper-case to "I", so they match.
    QTest::newRow("dotless i upper-cases to I") << QStringList{units({0x0131})} << "i" << true;
    // The two pairs differ only in their low halves, which are left as they are, so they do not
    // match.
    QTest::newRow("surrogate halves are not case-mapped")
        << QStringList{units({0xD801, 0xDC28})} << units({0xD801, 0xDC00}) << false;
    QTest::newRow("NUL is an ordinary unit") << QStringList{units({u'a', 0})} << units({u'A', 0, u'b'}) << true;
    QTest::newRow("long entry") << QStringList{longEntry} << "https://TRACKER.example.net/pixel?x=1" << true;
    QTest::newRow("long entry, prefix only")
        << QStringList{longEntry} << "https://tracker.example.net/pix" << false;
    QTest::newRow("long entry, tail differs")
        << QStringList{longEntry} << "https://tracker.example.net/pixie" << false;
    QTest::newRow("long entries sharing a prefix, last one matches")
        << QStringList{"tracker.example.net/a", "tracker.example.net/b", "tracker.example.net/c"}
        << "//tracker.example.net/c" << true;
    QTest::newRow("long entries sharing a prefix, none matches")
        << QStringList{"tracker.example.net/a", "tracker.example.net/c"} << "//tracker.example.net/b" << false;
    QTest::newRow("entry of exactly the anchor length")
        << QStringList{repeated('x', kAnchor)} << "a" + repeated('X', kAnchor) << true;
    // The anchor first occurs at offset 0 followed by 'a'; only the later run, ending just before
    // 'y', completes the entry, so the scan must go on after a failed tail.
    QTest::newRow("anchor found twice, tail only after the second")
        << QStringList{repeated('x', kAnchor) + "y"} << repeated('x', kAnchor) + "a" + repeated('x', kAnchor + 3) + "y"
        << true;
    // The entry is found starting 3 units into the run, overlapping earlier places where its
    // anchor also fits.
    QTest::newRow("overlapping anchors") << QStringList{repeated('x', kAnchor + 2) + "y"}
                                          << repeated('x', kAnchor + 5) + "y" << true;
    QTest::newRow("entries of every short length")
        << QStringList{"q", "wz", "abc", "abcd"} << "http://xy.org/ABC" << true;
    QTest::newRow("short entries, none present")
        << QStringList{"q", "wz", "abcd", "ab/c"} << "http://xy.org/ABC" << false;
    // An entry one unit longer than the hashed lengths must still be found whole; the next row
    // leaves it one Y short.
    QTest::newRow("entry beyond the hashed lengths")
        << QStringList{"x" + repeated('y', kHashed)} << "//ax" + repeated('Y', kHashed) + "b" << true;
    QTest::newRow("entry beyond the hashed lengths, one unit short")
        << QStringList{"x" + repeated('y', kHashed)} << "//ax" + repeated('Y', kHashed - 1) << false;
    // Both entries start with the same run of z; the URL holds the second one, its kAnchor z's
    // ending just before the 'a'.
    QTest::newRow("hashed and longer entries sharing an anchor")
        << QStringList{repeated('z', kHashed + 5), repeated('z', kAnchor) + "a"}
        << "/" + repeated('z', kAnchor + 3) + "a" << true;
    QTest::newRow("short entry inside a long one")
        << QStringList{longEntry, "example"} << "http://example.org/" << true;
    // Every URL containing "adserver" also contains "ads", so the longer entry never changes an
    // answer.
    QTest::newRow("entry that extends another is redundant")
        << QStringList{"ads", "adserver"} << "http://ads.host/" << true;
}

void TestUrlMatcher::answersLikePlainScan()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, url);
    QFETCH(bool, matches);
    QCOMPARE(plainScanMatches(&entries, url), matches);
    QCOMPARE(UrlMatcher(entries).matches(url), matches);
}

void TestUrlMatcher::emptyMatcherMatchesNothing()
{
    // A default-built matcher and a null list both match nothing.
    QVERIFY(!UrlMatcher().matches(u"anything"));
    QVERIFY(!plainScanMatches(nullptr, u"anything"));
}

void TestUrlMatcher::generatedListsAgreeWithPlainScan_data()
{
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<quint32>("randomStart");
    QTest::newRow("ASCII, two letters") << QStringLiteral("aAbB") << 1u;
    QTest::newRow("ASCII URL characters") << QStringLiteral("abcABC./:? %") << 2u;
    QTest::newRow("case corners") << kAlphabet << 3u;
}

void TestUrlMatcher::generatedListsAgreeWithPlainScan()
{
    QFETCH(QString, alphabet);
    QFETCH(quint32, randomStart);
    // Fixed seeds keep the runs repeatable; on a mismatch the entries and URL are printed before
    // the failure.
    QRandomGenerator random(randomStart);
    int positives = 0;
    int checked = 0;
    for (int round = 0; round < 300; ++round) {
        const GeneratedCase generated = generateCase(random, alphabet);
        const UrlMatcher matcher(generated.entries);
        for (const QString &url : generated.urls) {
            const bool expected = plainScanMatches(&generated.entries, url);
            if (matcher.matches(url) != expected) {
                qWarning() << "entries" << generated.entries << "url" << url;
                QFAIL("the matcher and the plain scan disagree");
            }
            positives += expected;
            ++checked;
        }
    }
    // Both answers must be well represented for the comparison to mean anything.
    QVERIFY2(positives > checked / 10 && positives < checked * 9 / 10,
             qPrintable(QString("%1 of %2 matched").arg(positives).arg(checked)));
}

// Two anchors whose fingerprints and first slots agree share one slot and are
// told apart by their entries' text. A table for two anchors has 8 slots, so
// the pair must agree on the top 3 bits and the fingerprint's 31 bits: a
// birthday search over numbered anchors finds one.
void TestUrlMatcher::collidingAnchorsShareASlot()
{
    std::unordered_map<uint64_t, QString> seen;
    QString first, second;
    // Anchors are numbers in base 36, padded with '0' to the anchor length and upper-cased; for
    // example 35 gives zeros ending in "Z". The loop stops at the first collision or after 4000000
    // tries.
    for (int n = 0; first.isEmpty() && n < 4'000'000; ++n) {
        const QString anchor = QStringLiteral("%1").arg(n, kAnchor, 36, QChar(u'0')).toUpper();
        const uint64_t key = UrlMatcher::tableKey(anchor);
        // The top 3 key bits go above bit 32, and the low 32 bits have bit 0 forced on, so keys
        // differing only there fall in one class; for example, low words 4 and 5 both give 5.
        const uint64_t collisionClass = ((key >> 61) << 32) | (uint32_t(key) | 1);
        const auto [it, fresh] = seen.emplace(collisionClass, anchor);
        if (!fresh) {
            first = it->second;
            second = anchor;
        }
    }
    QVERIFY2(!first.isEmpty(), "no colliding anchors found");
    // The long entry sends lookups of the shared slot to the groups' sorted
    // entries, which only the chain of groups reaches.
    const QString longTail = "/" + repeated('y', kHashed);
    const UrlMatcher matcher({first + "/one", second + longTail});
    const QString prefix = QStringLiteral("http://x/");
    // Each anchor must find its own entry, upper or lower case, with any text after the entry.
    QVERIFY(matcher.matches(prefix + first + "/one?q"));
    QVERIFY(matcher.matches(prefix + second.toLower() + longTail + "z"));
    // One unit short of the long tail, the second entry is not found.
    QVERIFY(!matcher.matches(prefix + second + longTail.chopped(1)));
    // Each anchor followed by the other's tail must fail, which only a comparison of the entries'
    // text can tell.
    QVERIFY(!matcher.matches(prefix + first + longTail));
    QVERIFY(!matcher.matches(prefix + second + "/one"));
}

void TestUrlMatcher::sharedDataAgreesWithPlainScan()
{
    const QString listPath = QStringLiteral(TARVOLO_SHARED_DATA_DIR "/blocklist-fragments.txt");
    const QString urlPath = QStringLiteral(TARVOLO_SHARED_DATA_DIR "/request-urls.txt");
    // Both shared files are needed; without either one the test is skipped.
    if (!QFileInfo::exists(listPath) || !QFileInfo::exists(urlPath))
        QSKIP("shared block list or request URLs not available");
    const ListFileRead list = readListFile(listPath);
    const ListFileRead urls = readListFile(urlPath);
    QCOMPARE(list.status, ListFileRead::Status::Loaded);
    QCOMPARE(urls.status, ListFileRead::Status::Loaded);
    const UrlMatcher matcher(list.entries);

    // The plain scan takes milliseconds per URL on this list, so it sees
    // every 40th URL. Every URL is checked against the same rule stated the
    // other way round: some piece of the upper-cased URL is an upper-cased
    // entry.
    QSet<QString> upperEntries;
    qsizetype longest = 0;
    for (const QString &entry : list.entries) {
        if (!entry.isEmpty())
            upperEntries.insert(upperCaseUnits(entry));
        longest = std::max(longest, entry.size());
    }
    int matched = 0;
    for (qsizetype i = 0; i < urls.entries.size(); ++i) {
        const QString &url = urls.entries.at(i);
        const QString upperUrl = upperCaseUnits(url);
        bool expected = false;
        // Every piece from every start, up to the longest length, is looked up; the first hit ends
        // both loops.
        for (qsizetype from = 0; from < upperUrl.size() && !expected; ++from) {
            for (qsizetype length = 1; length <= longest && from + length <= upperUrl.size(); ++length) {
                if (upperEntries.contains(upperUrl.mid(from, length))) {
                    expected = true;
                    break;
                }
            }
        }
        // Only i = 0, 40, 80 and so on go through the slow plain scan.
        if (i % 40 == 0)
            QCOMPARE(plainScanMatches(&list.entries, url), expected);
        if (matcher.matches(url) != expected)
            QFAIL(qPrintable("the matcher disagrees on " + url));
        matched += expected;
    }
    // More than a quarter of the URLs must match, so that matches are well represented.
    QVERIFY(matched > urls.entries.size() / 4);
}

QTEST_GUILESS_MAIN(TestUrlMatcher)
#include "tst_urlmatcher.moc"
