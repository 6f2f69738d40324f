// The filter engine's network rules: what each piece of the list syntax
// blocks and lets through, the compiled cache, and lists built to hurt.
#include "blocking/filterlists/FilterEngine.h"
#include "blocking/filterlists/PublicSuffix.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace filterlists;

namespace {

// Builds an engine from a single list named "test" that holds the given rules. The load report is
// copied out only when the caller passes somewhere to put it, so most rows can ignore it.
FilterEngine engineOf(const QString &rules, LoadReport *report = nullptr)
{
    FilterEngine engine;
    const LoadReport r = engine.load({ListText{"test", rules.toStdString()}});
    if (report)
        *report = r;
    // The engine is returned by value, so each data row gets an engine of its own and no rule
    // carries over from one row to another.
    return engine;
}

// Turns one data row's strings into a Request and asks the engine for its decision. The type
// column must be a name that resourceTypeFromName accepts.
Decision decide(const FilterEngine &engine, const QString &url, const QString &page, const QString &type)
{
    // The address and the page are kept in named std::string locals, which live until decide
    // returns.
    const std::string u = url.toStdString();
    const std::string p = page.toStdString();
    const auto t = resourceTypeFromName(type.toStdString());
    // The assertion only catches an unknown type name in debug builds, so every type name in the
    // rows must be one the engine knows.
    Q_ASSERT(t);
    return engine.decide(Request{u, p, *t});
}

// Produces count lines, each made of the prefix, the line's index in decimal and the suffix, for
// building very large lists. With "*q", 3 and "*z" the text is "*q0*z", "*q1*z" and "*q2*z", each
// followed by a newline.
std::string repeatedLines(const std::string &prefix, int count, const std::string &suffix)
{
    std::string text;
    // Reserves room for the prefix and suffix plus 8 bytes per line, which covers an index of up
    // to seven digits and the newline. For a million "*q…*z" lines that is 12 000 000 bytes, and
    // the largest index, 999999, needs only six digits.
    text.reserve(std::size_t(count) * (prefix.size() + suffix.size() + 8));
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(i) + suffix + '\n';
    return text;
}

} // namespace

// A Qt Test case. QTEST_GUILESS_MAIN runs each private slot in turn, and each slot ending in _data
// feeds rows to the slot of the same name without that suffix.
class TestFilterRules : public QObject
{
    Q_OBJECT

private slots:
    void decisions_data();
    void decisions();
    void registrableDomains_data();
    void registrableDomains();
    void unsupportedRulesSkippedAndCounted();
    void pageExceptions();
    void cacheRoundTrip();
    void damagedOrStaleCacheRebuilt();
    void hostileListsRefusedOrBounded();
    void hostileRulesBounded();
    void realListsDecideKnownRequests();
};

// Each row holds a rule list and one request (address, page and type name). It also holds the
// expected outcome: whether the request is blocked, and the rule text the engine reports as
// deciding, which is empty when no rule applied.
void TestFilterRules::decisions_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<QString>("rule"); // the rule that decided, as written

    // The default page for rows that do not test the page itself; rows about page exceptions name
    // its host, news.example.
    const QString page = QStringLiteral("https://news.example/");
    // Host anchor: at the host's start or after a dot, never inside a label.
    QTest::newRow("host anchor, subdomain") << "||estat.com^" << "https://prof.estat.com/m?x=1" << page << "script" << true << "||estat.com^";
    // "sitestat.com" contains "estat.com", but the match would start inside the label "sitestat",
    // so the anchor does not hold.
    QTest::newRow("host anchor, inside a label") << "||estat.com^" << "https://sitestat.com/m" << page << "script" << false << "";
    // The text occurs only in the path, where a host anchor is not tried.
    QTest::newRow("host anchor, in the path") << "||estat.com^" << "https://cdn.example/estat.com/x" << page << "script" << false << "";
    // The host continues past "com" with ".evil.org", and '.' is not a separator, so '^' fails.
    QTest::newRow("host anchor, longer host") << "||ads.example.com^" << "https://ads.example.com.evil.org/" << page << "script" << false << "";
    // The ':' before the port counts as a separator.
    QTest::newRow("host anchor, port") << "||ads.example.com^" << "https://ads.example.com:8443/a" << page << "script" << true << "||ads.example.com^";
    QTest::newRow("host anchor, user info") << "||ads.example.com^" << "https://user:pw@ads.example.com/x" << page << "script" << true << "||ads.example.com^";
    // The real host here is evil.org; "ads.example.com:pw" is user information before '@', which
    // the host anchor must not match.
    QTest::newRow("host anchor, host as user") << "||ads.example.com^" << "https://ads.example.com:pw@evil.org/" << page << "script" << false << "";
    // Within the host, '*' spans the label "cdn".
    QTest::newRow("host anchor, wildcard") << "||ads.*.net/pix" << "https://ads.cdn.net/pix.gif" << page << "image" << true << "||ads.*.net/pix";
    // '^' is a separator of its own: "^/" needs two characters.
    QTest::newRow("host anchor, separator then slash") << "||tags.example^/tag.js" << "https://tags.example/tag.js" << page << "script" << false << "";
    // With "//", '^' takes the first slash and the rule's '/' takes the second.
    QTest::newRow("host anchor, separator and slash") << "||tags.example^/tag.js" << "https://tags.example//tag.js" << page << "script" << true << "||tags.example^/tag.js";
    QTest::newRow("separator before a slash, one slash") << "/ban^/x" << "https://a.org/ban/x" << page << "image" << false << "";
    // '?' satisfies '^', and the rule's '/' then matches the slash after it.
    QTest::newRow("separator before a slash, ? and slash") << "/ban^/x" << "https://a.org/ban?/x" << page << "image" << true << "/ban^/x";
    // "||*" still starts within the host: not in the user name before it.
    QTest::newRow("host anchor and wildcard, in the host") << "||*.ads.net^" << "https://x.ads.net/" << page << "script" << true << "||*.ads.net^";
    // The leading '*' can run past the host into the path, so ".ads.net" matches there, and the
    // '/' after it satisfies '^'.
    QTest::newRow("host anchor and wildcard, in the path") << "||*.ads.net^" << "https://x.org/y.ads.net/" << page << "script" << true << "||*.ads.net^";
    // The host here is evil.org; ".ads.net" occurs only in the user name, where "||*" must not
    // start.
    QTest::newRow("host anchor and wildcard, user name") << "||*.ads.net^" << "https://u.ads.net:pw@evil.org/" << page << "script" << false << "";
    // A trailing dot names the same host: it must not evade a rule.
    QTest::newRow("trailing dot, host rule") << "||google-analytics.com^" << "https://www.google-analytics.com./analytics.js" << page << "script" << true << "||google-analytics.com^";
    QTest::newRow("trailing dot, host and path") << "||googlesyndication.com/pagead/" << "https://pagead2.googlesyndication.com./pagead/js/a.js" << page << "script" << true << "||googlesyndication.com/pagead/";
    // The trailing dot sits before a port, so '^' matches at ':' and '*' reaches "/px".
    QTest::newRow("trailing dot, host rule with a wildcard") << "||ads.example^*/px" << "https://ads.example.:8080/a/px" << page << "image" << true << "||ads.example^*/px";
    // Other patterns read the address as written.
    QTest::newRow("trailing dot, a pattern over it") << ".example./" << "https://ads.example./x" << page << "script" << true << ".example./";
    QTest::newRow("trailing dot, page's domain") << "/ad.js$domain=a.com" << "https://cdn.org/ad.js" << "https://www.a.com./" << "script" << true << "/ad.js$domain=a.com";
    QTest::newRow("trailing dot, same site") << "||tracker.net^$third-party" << "https://t.tracker.net./p" << "https://www.tracker.net/" << "image" << false << "";
    // The page exception holds for the page host written with a trailing dot, and the exception is
    // reported as the deciding rule.
    QTest::newRow("trailing dot, page exception") << "||ads.net^\n@@||news.example^$document" << "https://ads.net/1.js" << "https://news.example./" << "script" << false << "@@||news.example^$document";
    // Separator: any character but letters, digits and _-.% , or the end.
    QTest::newRow("separator ?") << "/banner^" << "http://x.org/banner?id=1" << page << "image" << true << "/banner^";
    QTest::newRow("separator at end") << "/banner^" << "http://x.org/banner" << page << "image" << true << "/banner^";
    // 's' is a letter, so "banners" has no separator after "banner".
    QTest::newRow("separator not a letter") << "/banner^" << "http://x.org/banners" << page << "image" << false << "";
    // '.' is one of the characters that do not count as separators.
    QTest::newRow("separator not a dot") << "/banner^" << "http://x.org/banner.gif" << page << "image" << false << "";
    // Start and end anchors, wildcards.
    QTest::newRow("start anchor") << "|https://ads." << "https://ads.example/" << page << "script" << true << "|https://ads.";
    // A single '|' ties the pattern to the start of the whole address, not to an address embedded
    // in the query.
    QTest::newRow("start anchor elsewhere") << "|https://ads." << "https://x.org/?u=https://ads.example/" << page << "script" << false << "";
    QTest::newRow("end anchor") << ".swf|" << "http://x.org/a.swf" << page << "object" << true << ".swf|";
    // A '|' at the end requires the address to end there, but "?v=2" follows.
    QTest::newRow("end anchor, query after") << ".swf|" << "http://x.org/a.swf?v=2" << page << "object" << false << "";
    QTest::newRow("wildcard") << "/ad*/banner." << "http://x.org/ads/v2/banner.png" << page << "image" << true << "/ad*/banner.";
    // The parts of a wildcard pattern must appear in order, and here "/ad" comes only after
    // "/banner.".
    QTest::newRow("wildcard, wrong order") << "/ad*/banner." << "http://x.org/banner.png/ad" << page << "image" << false << "";
    QTest::newRow("regex") << "/\\/ban+er[0-9]\\./" << "http://x.org/bannner5.gif" << page << "image" << true << "/\\/ban+er[0-9]\\./";
    // "ban+er" matches "banner", but no digit follows before the dot.
    QTest::newRow("regex, no match") << "/\\/ban+er[0-9]\\./" << "http://x.org/banner.gif" << page << "image" << false << "";
    // The index files a regular expression under a word it must contain;
    // words a quantifier, a class, a group or an alternation makes optional
    // or variable must not be taken for one.
    QTest::newRow("regex, optional letter") << "/\\/ads?\\/banner\\//" << "http://x.org/ad/banner/1.gif" << page << "image" << true << "/\\/ads?\\/banner\\//";
    // "ads+" stands for "ad" followed by one or more 's', which matches "adsss".
    QTest::newRow("regex, repeated letter") << "/\\/ads+\\.js/" << "http://x.org/adsss.js" << page << "script" << true << "/\\/ads+\\.js/";
    // The top-level '|' splits the expression in two, and only the "beacon.js" branch occurs in
    // this address.
    QTest::newRow("regex, alternation") << "/\\/(ad|track)\\.gif|beacon\\.js/" << "http://x.org/beacon.js" << page << "script" << true << "/\\/(ad|track)\\.gif|beacon\\.js/";
    QTest::newRow("regex, anchored") << "/^https?:\\/\\/cdn\\.example\\.net\\/npm\\/[a-z]+@latest\\//" << "https://cdn.example.net/npm/abc@latest/x.js" << page << "script" << true << "/^https?:\\/\\/cdn\\.example\\.net\\/npm\\/[a-z]+@latest\\//";
    // The escaped ']' inside the class is a literal bracket and does not close the class, so the
    // class is "]" or "x".
    QTest::newRow("regex, class with a bracket") << "/\\/[\\]x]ad\\/pix\\./" << "http://x.org/]ad/pix.gif" << page << "image" << true << "/\\/[\\]x]ad\\/pix\\./";
    // "\d" is a digit class, not the letter d, and the address has digits where the rule text has
    // "d".
    QTest::newRow("regex, letter escapes") << "/\\/\\d+x\\d+\\/banner\\./" << "http://x.org/300x250/banner.png" << page << "image" << true << "/\\/\\d+x\\d+\\/banner\\./";
    // Regular expressions are matched without regard to case, like the other patterns.
    QTest::newRow("regex, case ignored") << "/\\/AdServer\\.js/" << "http://x.org/adserver.JS" << page << "script" << true << "/\\/AdServer\\.js/";
    // "{2}" counts the x before it, so the address needs "xxyz", and the 2 inside the braces is
    // not text of the address.
    QTest::newRow("regex, counted letter") << "/\\/x{2}yz\\//" << "http://x.org/xxyz/" << page << "script" << true << "/\\/x{2}yz\\//";
    // Rules anchored at a whole host are filed under it; a partial one is not.
    QTest::newRow("host and path, subdomain") << "||x.com/1.1/jot" << "https://api.x.com/1.1/jot?a=1" << page << "xhr" << true << "||x.com/1.1/jot";
    // "notx.com" ends in "x.com", but not right after a dot.
    QTest::newRow("host and path, other host") << "||x.com/1.1/jot" << "https://notx.com/1.1/jot" << page << "xhr" << false << "";
    // The bracketed IPv6 host matches, with '^' at the ':' before the port. The page news.example
    // is another site, so the request is third party.
    QTest::newRow("host anchor, IPv6") << "||[::1]^$third-party" << "http://[::1]:8080/x" << page << "xhr" << true << "||[::1]^$third-party";
    QTest::newRow("host anchor, other IPv6") << "||[::1]^" << "http://[::2]/x" << page << "xhr" << false << "";
    // A word cut off by '*' or the pattern's end starts a token of the address.
    QTest::newRow("word cut off at the end") << ".com/vtrack" << "https://x.com/vtracker.gif" << page << "image" << true << ".com/vtrack";
    // "abcdef" before '*' matches the start of "abcdefgh", and "page=" follows later in the
    // address.
    QTest::newRow("word cut off by a wildcard") << "=abcdef*page=" << "https://x.org/?a=abcdefgh&page=1" << page << "script" << true << "=abcdef*page=";
    // ".com/vtrack" does not occur, since an "a" stands between the slash and "vtrack".
    QTest::newRow("word cut off, other start") << ".com/vtrack" << "https://x.com/avtrack" << page << "image" << false << "";
    // The pattern ends inside the label "example", and "||" with plain text matches a prefix of
    // the host.
    QTest::newRow("host anchor, partial label") << "||ads.exam" << "https://ads.example.com/" << page << "script" << true << "||ads.exam";
    // Without '^' or '|', the pattern may match anywhere in the address.
    QTest::newRow("plain text between slashes") << "/adframe/" << "http://x.org/adframe/1" << page << "subdocument" << true << "/adframe/";
    // Case: ignored unless $match-case.
    QTest::newRow("case ignored") << "/ads/" << "http://x.org/ADS/1.js" << page << "script" << true << "/ads/";
    // With $match-case, "Ads" no longer matches "ads".
    QTest::newRow("match-case, other case") << "/Ads/$match-case" << "http://x.org/ads/1.js" << page << "script" << false << "";
    QTest::newRow("match-case, same case") << "/Ads/$match-case" << "http://x.org/Ads/1.js" << page << "script" << true << "/Ads/$match-case";
    // Party: by registrable domain.
    QTest::newRow("third-party, third") << "||tracker.net^$third-party" << "https://t.tracker.net/p" << page << "image" << true << "||tracker.net^$third-party";
    QTest::newRow("third-party, same site") << "||tracker.net^$third-party" << "https://t.tracker.net/p" << "https://www.tracker.net/" << "image" << false << "";
    // co.uk is a public suffix, so shop.co.uk and other.co.uk are different sites; $3p is expected
    // to act as $third-party.
    QTest::newRow("third-party, public suffix") << "||shop.co.uk^$3p" << "https://shop.co.uk/p" << "https://other.co.uk/" << "image" << true << "||shop.co.uk^$3p";
    // a.site.org and b.site.org share the site site.org, so $1p holds.
    QTest::newRow("first-party") << "/pixel.$1p" << "https://a.site.org/pixel.gif" << "https://b.site.org/" << "image" << true << "/pixel.$1p";
    // "~third-party" limits the rule to first-party requests, and cdn.org loaded from news.example
    // is third party.
    QTest::newRow("~third-party, third") << "/pixel.$~third-party" << "https://cdn.org/pixel.gif" << page << "image" << false << "";
    // With an empty page the request counts as first party, so $third-party does not hold.
    QTest::newRow("no page is first party") << "/pixel.$third-party" << "https://cdn.org/pixel.gif" << "" << "image" << false << "";
    // Types.
    QTest::newRow("type, other type") << "||cdn.org^$script" << "https://cdn.org/a.png" << page << "image" << false << "";
    // "css" in the option list covers the type named "stylesheet".
    QTest::newRow("type, its type") << "||cdn.org^$script,css" << "https://cdn.org/a.css" << page << "stylesheet" << true << "||cdn.org^$script,css";
    QTest::newRow("negated type") << "||cdn.org^$~image" << "https://cdn.org/a.png" << page << "image" << false << "";
    // "~image" leaves out only images; every other type, xhr included, still matches.
    QTest::newRow("negated type, other") << "||cdn.org^$~image" << "https://cdn.org/a" << page << "xhr" << true << "||cdn.org^$~image";
    // A rule without types also applies to a page load, which has the type document and an empty
    // page.
    QTest::newRow("no type: pages too") << "||ads.net^" << "https://ads.net/" << "" << "document" << true << "||ads.net^";
    // A rule that names types covers only those types, and here document is not among them.
    QTest::newRow("typed rule, page") << "||ads.net^$image" << "https://ads.net/" << "" << "document" << false << "";
    // The rule has no pattern, and the request's type is "other"; it is expected to count as a
    // websocket because of its wss scheme.
    QTest::newRow("socket by its scheme") << "$websocket,domain=news.example" << "wss://chat.example/" << page << "other" << true << "$websocket,domain=news.example";
    // $domain: the page's host or a parent; the most specific name decides.
    QTest::newRow("domain, parent") << "/ad.js$domain=a.com|~b.a.com" << "https://cdn.org/ad.js" << "https://c.a.com/" << "script" << true << "/ad.js$domain=a.com|~b.a.com";
    // x.b.a.com lies under both a.com and ~b.a.com. The longer name, b.a.com, is the more specific
    // one, so the exclusion wins.
    QTest::newRow("domain, excluded child") << "/ad.js$domain=a.com|~b.a.com" << "https://cdn.org/ad.js" << "https://x.b.a.com/" << "script" << false << "";
    // a.com.evil.org only starts with a.com; it does not lie under it.
    QTest::newRow("domain, other site") << "/ad.js$domain=a.com|~b.a.com" << "https://cdn.org/ad.js" << "https://a.com.evil.org/" << "script" << false << "";
    // With no page the request is first party, so $third-party fails.
    QTest::newRow("excluded domains, no page, third party") << "||ads.net^$third-party,domain=~a.com" << "https://ads.net/x.js" << "" << "script" << false << "";
    // A $domain list that holds only exclusions does not need a page: with no page nothing is
    // excluded, and the rule applies.
    QTest::newRow("excluded domains, no page") << "||ads.net^$domain=~a.com" << "https://ads.net/x.js" << "" << "script" << true << "||ads.net^$domain=~a.com";
    QTest::newRow("domain, entity") << "/ad.js$domain=shop.*" << "https://cdn.org/ad.js" << "https://www.shop.co.uk/" << "script" << true << "/ad.js$domain=shop.*";
    // A rule made only of options, with no pattern text, must still be found although no word can
    // index it.
    QTest::newRow("domain, no token") << "$script,third-party,domain=a.com" << "https://cdn.org/lib.js" << "https://a.com/" << "script" << true << "$script,third-party,domain=a.com";
    // Exceptions, $important, $badfilter.
    QTest::newRow("exception") << "||ads.net^\n@@||ads.net/ok/" << "https://ads.net/ok/1.js" << page << "script" << false << "@@||ads.net/ok/";
    // Outside "/ok/" the exception does not match, and the block rule is reported.
    QTest::newRow("exception elsewhere") << "||ads.net^\n@@||ads.net/ok/" << "https://ads.net/no/1.js" << page << "script" << true << "||ads.net^";
    // An exception with no block to cancel leaves the request allowed and reports no rule.
    QTest::newRow("exception alone blocks nothing") << "@@||ads.net^" << "https://ads.net/1.js" << page << "script" << false << "";
    // $important on a block rule overrides an ordinary exception.
    QTest::newRow("important beats exception") << "||ads.net^$important\n@@||ads.net^" << "https://ads.net/1.js" << page << "script" << true << "||ads.net^$important";
    // An exception that is itself $important cancels an $important block.
    QTest::newRow("important exception") << "||ads.net^$important\n@@||ads.net^$important" << "https://ads.net/1.js" << page << "script" << false << "@@||ads.net^$important";
    // $badfilter with the same pattern and options removes the earlier rule, so no rule decides.
    QTest::newRow("badfilter") << "||ads.net^$script\n||ads.net^$script,badfilter" << "https://ads.net/1.js" << page << "script" << false << "";
    // The options differ, since the badfilter line adds $script, so the plain "||ads.net^" rule
    // stays.
    QTest::newRow("badfilter, other rule") << "||ads.net^\n||ads.net^$script,badfilter" << "https://ads.net/1.js" << page << "script" << true << "||ads.net^";
    // A $document exception on the page's host allows every request from that page, and it is
    // reported as the deciding rule.
    QTest::newRow("page exception") << "||ads.net^\n@@||news.example^$document" << "https://ads.net/1.js" << page << "script" << false << "@@||news.example^$document";
    // $important blocks even on a page that has a $document exception.
    QTest::newRow("important on an excepted page") << "||ads.net^$important\n@@||news.example^$document" << "https://ads.net/1.js" << page << "script" << true << "||ads.net^$important";
    // A page exception with types is a request exception for those types too.
    QTest::newRow("document and frame exception, frame") << "||bannersnack.com^\n@@||bannersnack.com/banners/$document,subdocument,domain=kingsmead.com" << "https://bannersnack.com/banners/1" << "https://kingsmead.com/" << "subdocument" << false << "@@||bannersnack.com/banners/$document,subdocument,domain=kingsmead.com";
    // On another page the exception's $domain fails, and the broad block remains.
    QTest::newRow("document and frame exception, other page") << "||bannersnack.com^\n@@||bannersnack.com/banners/$document,subdocument,domain=kingsmead.com" << "https://bannersnack.com/banners/1" << "https://news.example/" << "subdocument" << true << "||bannersnack.com^";
    // "script" beside elemhide makes the exception cancel script requests.
    QTest::newRow("elemhide and script exception, script") << "||elem.org^\n@@||elem.org^$elemhide,script" << "https://elem.org/a.js" << page << "script" << false << "@@||elem.org^$elemhide,script";
    // Images are not among the exception's types, so the block stays.
    QTest::newRow("elemhide and script exception, image") << "||elem.org^\n@@||elem.org^$elemhide,script" << "https://elem.org/a.png" << page << "image" << true << "||elem.org^";
    // elemhide alone is a page exception for hiding only, not a request exception.
    QTest::newRow("elemhide exception alone, script") << "||elem.org^\n@@||elem.org^$elemhide" << "https://elem.org/a.js" << page << "script" << true << "||elem.org^";
    // $redirect names what to serve instead: the request is blocked all the same.
    QTest::newRow("redirect") << "||ads.twitter.com/favicon.ico$image,3p,redirect=32x32.png" << "https://ads.twitter.com/favicon.ico" << page << "image" << true << "||ads.twitter.com/favicon.ico$image,3p,redirect=32x32.png";
    // $important in the same option list keeps the redirecting block in spite of the exception for
    // the whole domain.
    QTest::newRow("redirect, important") << "||vidtech.cbsinteractive.com^*/tracking/$script,redirect=noop.js,important\n@@||cbsinteractive.com^" << "https://vidtech.cbsinteractive.com/v/tracking/a.js" << page << "script" << true << "||vidtech.cbsinteractive.com^*/tracking/$script,redirect=noop.js,important";
    // An ordinary exception still cancels a redirecting block.
    QTest::newRow("redirect, excepted") << "||ads.net^$redirect=noop.js\n@@||ads.net/ok/" << "https://ads.net/ok/1.js" << page << "script" << false << "@@||ads.net/ok/";
    // An exception that carries $redirect does not cancel a plain block.
    QTest::newRow("redirect exception cancels no block") << "||ads.net^\n@@||ads.net^$redirect=noop.js" << "https://ads.net/1.js" << page << "script" << true << "||ads.net^";
    // A rule with only $redirect-rule does not block a request by itself.
    QTest::newRow("redirect-rule alone blocks nothing") << "||ads.net^$redirect-rule=noop.js" << "https://ads.net/1.js" << page << "script" << false << "";
    // Never half-applied: a rule with an unknown option is left out whole.
    QTest::newRow("unsupported option") << "||ads.net^$removeparam=utm" << "https://ads.net/1.js" << page << "script" << false << "";
    // A line starting with '!' and a bracketed header are both comments, so no rule is loaded.
    QTest::newRow("comment") << "! ||ads.net^\n[Adblock Plus 2.0]" << "https://ads.net/1.js" << page << "script" << false << "";
}

void TestFilterRules::decisions()
{
    QFETCH(QString, rules);
    QFETCH(QString, url);
    QFETCH(QString, page);
    QFETCH(QString, type);
    QFETCH(bool, blocked);
    QFETCH(QString, rule);
    // Each row builds its own engine from the rules in that row.
    const FilterEngine engine = engineOf(rules);
    const Decision decision = decide(engine, url, page, type);
    QCOMPARE(decision.blocked, blocked);
    // decision.rule is read as UTF-8 with its size cast to qsizetype. When no rule decided, it
    // must equal the empty string.
    QCOMPARE(QString::fromUtf8(decision.rule.data(), qsizetype(decision.rule.size())), rule);
}

// Each row gives a host and its expected registrable domain under the small suffix list built in
// registrableDomains.
void TestFilterRules::registrableDomains_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("site");
    QTest::newRow("under a two-label suffix") << "news.bbc.co.uk" << "bbc.co.uk";
    QTest::newRow("the site itself") << "bbc.co.uk" << "bbc.co.uk";
    // A host that is itself a public suffix is returned unchanged.
    QTest::newRow("a suffix alone") << "co.uk" << "co.uk";
    // "*.ck" makes every name like b.ck a suffix, so one label more, a.b.ck, is the site.
    QTest::newRow("wildcard") << "a.b.ck" << "a.b.ck";
    QTest::newRow("exception to a wildcard") << "x.www.ck" << "www.ck";
    // The same holds one level deeper: city.kawasaki.jp is excepted from *.kawasaki.jp.
    QTest::newRow("exception, deeper") << "x.city.kawasaki.jp" << "city.kawasaki.jp";
    // *.kawasaki.jp makes b.kawasaki.jp a suffix, so the site is a.b.kawasaki.jp.
    QTest::newRow("wildcard, deeper") << "x.a.b.kawasaki.jp" << "a.b.kawasaki.jp";
    // blogspot.com is listed as a suffix, so each name directly under it is a site of its own.
    QTest::newRow("private suffix") << "me.blogspot.com" << "me.blogspot.com";
    // The trailing dot is dropped, and it does not appear in the result.
    QTest::newRow("trailing dot") << "www.example.com." << "example.com";
    // A top level that is not in the list is taken as a one-label suffix, so the site keeps two
    // labels.
    QTest::newRow("unknown top level") << "a.b.unlisted" << "b.unlisted";
    // An IPv4 address is returned whole rather than split at its dots.
    QTest::newRow("address") << "192.168.0.1" << "192.168.0.1";
    // 300 "a." labels, 600 characters, come before example.com, and the result is still just
    // example.com.
    QTest::newRow("deeper than names go") << QString("a.").repeated(300) + "example.com" << "example.com";
}

void TestFilterRules::registrableDomains()
{
    QFETCH(QString, host);
    QFETCH(QString, site);
    // The text holds a comment line starting with "//" and a rule followed by " // private"; the
    // rows expect that rule to read as blogspot.com.
    const PublicSuffixList list("// rules\ncom\nuk\nco.uk\n*.ck\n!www.ck\njp\n*.kawasaki.jp\n"
                                "!city.kawasaki.jp\nblogspot.com // private\n");
    const std::string h = host.toStdString();
    // The local h outlives the call, and the result is copied into a std::string before comparing.
    QCOMPARE(QString::fromStdString(std::string(list.registrableDomain(h))), site);
}

// Ten lines: nine are unsupported and each is counted under a reason, and one is a network rule.
void TestFilterRules::unsupportedRulesSkippedAndCounted()
{
    LoadReport report;
    const FilterEngine engine = engineOf(QStringLiteral("||a.net^$popup\n"
                                                        "||b.net^$popup,third-party\n"
                                                        "||c.net^$csp=script-src 'none',script\n"
                                                        "*$removeparam=utm_source\n"
                                                        "||d.net^$frobnicate\n"
                                                        "||f.net^$Zx9kQ_7\n"
                                                        "/[a-/\n"
                                                        "||e.net^\n"
                                                        "example.org##+js(noeval)\n"
                                                        "example.org#?#div:has-text(Ad)\n"),
                                         &report);
    // The counts are two popup, one csp, one removeparam, two unknown options, one invalid regex,
    // one scriptlet and one procedural; 2+1+1+2+1+1+1 = 9, which matches skippedTotal below.
    const std::map<std::string, std::size_t> expected = {
        {"popup", 2}, {"csp", 1}, {"removeparam", 1}, {"unknown-option", 2},
        {"regex-invalid", 1}, {"scriptlet", 1}, {"procedural", 1}};
    QCOMPARE(engine.skippedCounts(), expected);
    QCOMPARE(engine.skippedTotal(), std::size_t(9));
    // Only "||e.net^" counts as a network rule; the two cosmetic lines are among the skipped.
    QCOMPARE(report.networkRules, std::size_t(1));
    // The popup rule must not turn into a plain block of every request.
    QVERIFY(!decide(engine, "https://a.net/x.js", "https://news.example/", "script").blocked);
    // The csp rule also names script, but it must not block scripts.
    QVERIFY(!decide(engine, "https://c.net/x.js", "https://news.example/", "script").blocked);
    QVERIFY(decide(engine, "https://e.net/x.js", "https://news.example/", "script").blocked);
}

void TestFilterRules::pageExceptions()
{
    const FilterEngine engine = engineOf(QStringLiteral("@@||quiet.org^$generichide\n"
                                                        "@@||bare.org^$elemhide\n"
                                                        "@@||trusted.org/shop/$document\n"));
    // Returns the exception rule text for the address and kind, or "-" when pageException gives
    // none.
    auto kindOf = [&](const char *url, PageException kind) {
        const std::string_view rule = engine.pageException(url, kind).value_or("-");
        return QString::fromUtf8(rule.data(), qsizetype(rule.size()));
    };
    QCOMPARE(kindOf("https://www.quiet.org/a", PageException::GenericHide), "@@||quiet.org^$generichide");
    // A generichide exception is not an elemhide exception.
    QCOMPARE(kindOf("https://www.quiet.org/a", PageException::ElemHide), "-");
    QCOMPARE(kindOf("https://bare.org/", PageException::ElemHide), "@@||bare.org^$elemhide");
    // "notbare.org" does not have "bare.org" after a dot, so the host anchor fails.
    QCOMPARE(kindOf("https://notbare.org/", PageException::ElemHide), "-");
    QCOMPARE(kindOf("https://trusted.org/shop/1", PageException::Document), "@@||trusted.org/shop/$document");
    // The $document exception holds only under its path "/shop/".
    QCOMPARE(kindOf("https://trusted.org/blog/1", PageException::Document), "-");
    // A trailing dot on the page host does not hide the exception.
    QCOMPARE(kindOf("https://bare.org./", PageException::ElemHide), "@@||bare.org^$elemhide");

    // A frame's request is judged with the frame's address as its page; the
    // tab's page's $document exception covers it too, except against an
    // $important rule, exactly as the page's own exception does.
    const FilterEngine framed = engineOf(QStringLiteral("||ads.net^\n||loud.net^$important\n"
                                                        "@@||trusted.org/shop/$document\n"
                                                        "@@||frames.net/ok/$document\n"));
    auto decideFramed = [&](const char *url, const char *frame, const char *top) {
        // The second field of Request is the frame's address, and the fourth is the tab's page.
        return framed.decide(Request{url, frame, ResourceType::Script, top}).blocked;
    };
    // The frame's address matches the $document exception for frames.net/ok/, so requests from the
    // frame are allowed.
    QVERIFY(!decideFramed("https://ads.net/a.js", "https://frames.net/ok/1", "https://n.org/"));
    QVERIFY(decideFramed("https://ads.net/a.js", "https://frames.net/no/1", "https://n.org/"));
    // The tab's page matches the trusted.org/shop/ exception, which also covers the frame's
    // request.
    QVERIFY(!decideFramed("https://ads.net/a.js", "https://frames.net/no/1", "https://trusted.org/shop/1"));
    // The blog path is outside that exception, and the frame has none of its own.
    QVERIFY(decideFramed("https://ads.net/a.js", "https://frames.net/no/1", "https://trusted.org/blog/1"));
    // An $important rule beats both the frame's exception and the tab's.
    QVERIFY(decideFramed("https://loud.net/a.js", "https://frames.net/ok/1", "https://trusted.org/shop/1"));
}

// Builds from two lists and saves the compiled form, then loads it into a fresh engine given the
// same list texts. It then compares decisions, hiding CSS and skipped counts with the original.
void TestFilterRules::cacheRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The lists mix blocks, exceptions, a regex, $domain with an exclusion, $third-party, an
    // unsupported $popup, generic and site-specific hiding, generichide, $important and a hiding
    // exception, so each kind passes through the cache.
    const std::vector<ListText> lists = {
        {"one", "||ads.net^\n@@||ads.net/ok/\n/\\/ban+er[0-9]/$image\n/ad.js$domain=a.com|~b.a.com,third-party\n"
                "||x.org^$popup\n##.ad\nshop.org##.promo\n@@||calm.org^$generichide\n"},
        {"two", "||track.io^$important\n@@||track.io^$important,domain=ok.org\nok.org#@#.ad\n"}};
    FilterEngine original;
    original.load(lists);
    const QString path = dir.filePath("rules.cache");
    QString error;
    // QVERIFY2 prints the returned error text if saving fails.
    QVERIFY2(original.saveCache(path, &error), qPrintable(error));

    FilterEngine cached;
    // loadCache also receives the list texts; the stale case in the next test shows that they are
    // checked against the file.
    QVERIFY2(cached.loadCache(path, lists, &error), qPrintable(error));
    const std::vector<Request> requests = {
        {"https://ads.net/1.js", "https://n.org/", ResourceType::Script},
        {"https://ads.net/ok/1.js", "https://n.org/", ResourceType::Script},
        {"https://c.org/bannner1.gif", "https://n.org/", ResourceType::Image},
        {"https://c.org/ad.js", "https://c.a.com/", ResourceType::Script},
        {"https://c.org/ad.js", "https://b.a.com/", ResourceType::Script},
        {"https://track.io/p", "https://n.org/", ResourceType::Ping},
        {"https://track.io/p", "https://ok.org/", ResourceType::Ping},
    };
    for (const Request &request : requests) {
        const Decision a = original.decide(request);
        const Decision b = cached.decide(request);
        // Both the outcome and the deciding rule must agree for each request.
        QCOMPARE(b.blocked, a.blocked);
        QCOMPARE(b.rule, a.rule);
    }
    // The pages cover a site-specific hiding rule, a page with a hiding exception and a page with
    // generichide.
    for (const char *page : {"https://shop.org/", "https://ok.org/", "https://calm.org/"})
        QCOMPARE(cached.hidingCss(page), original.hidingCss(page));
    QCOMPARE(cached.skippedCounts(), original.skippedCounts());
}

void TestFilterRules::damagedOrStaleCacheRebuilt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("rules.cache");
    const std::vector<ListText> lists = {{"one", "||ads.net^\n##.ad\n"}};
    const Request request{"https://ads.net/1.js", "https://n.org/", ResourceType::Script};
    {
        FilterEngine engine;
        bool fromCache = true;
        // With no cache file yet, loadWithCache builds from the lists, reports fromCache as false
        // and writes the file.
        engine.loadWithCache(lists, path, &fromCache);
        QVERIFY(!fromCache);
        QVERIFY(QFile::exists(path));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Keeps the valid bytes so that each damaged variant below is made from them.
    const QByteArray good = file.readAll();
    file.close();

    // Stale: the lists changed since the cache was written.
    FilterEngine stale;
    QString error;
    // The list name is the same but the text differs, so the cache is refused with a message
    // mentioning "other lists".
    QVERIFY(!stale.loadCache(path, {{"one", "||other.net^\n"}}, &error));
    QVERIFY(error.contains("other lists"));

    QByteArray flipped = good;
    // XOR with 0x40 flips a single bit of the third-last byte.
    flipped[flipped.size() - 3] = char(flipped[flipped.size() - 3] ^ 0x40);
    QByteArray wrongVersion = good;
    // Raises the byte at offset 8 by one; good must be longer than 8 bytes.
    wrongVersion[8] = char(wrongVersion[8] + 1);
    // The variants are one flipped bit, the first half, the first 20 bytes, an empty file, 4096
    // bytes of 0xff, and the changed byte at offset 8.
    const QList<QByteArray> damaged = {flipped, good.left(good.size() / 2), good.left(20), QByteArray(),
                                       QByteArray(4096, '\xff'), wrongVersion};
    for (const QByteArray &bytes : damaged) {
        QFile out(path);
        // Truncate clears the file, so no bytes from an earlier variant remain.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        FilterEngine engine;
        // Every variant must be refused with a non-empty message.
        QVERIFY(!engine.loadCache(path, lists, &error));
        QVERIFY(!error.isEmpty());
        bool fromCache = true;
        // loadWithCache falls back to the list texts without errors, so the request is still
        // blocked.
        const LoadReport report = engine.loadWithCache(lists, path, &fromCache);
        QVERIFY(!fromCache);
        QVERIFY(report.errors.empty());
        QVERIFY(engine.decide(request).blocked);
        // Rewritten whole: the next start takes it.
        FilterEngine next;
        // A fresh engine must take the rewritten file directly.
        QVERIFY2(next.loadCache(path, lists, &error), qPrintable(error));
        QVERIFY(next.decide(request).blocked);
    }
}

void TestFilterRules::hostileListsRefusedOrBounded()
{
    // Too large, and binary: refused with a message naming the list; the
    // good list beside them still loads.
    std::string huge(50u << 20, 'a');
    for (std::size_t i = 63; i < huge.size(); i += 64)
        huge[i] = '\n';
    std::string binary = "||ok.net^\n";
    // Appends 4096 computed bytes after a valid rule line; the whole list is expected to be
    // refused, that rule included.
    for (int i = 0; i < 4096; ++i)
        binary.push_back(char(i * 37));
    FilterEngine engine;
    const LoadReport report = engine.load({{"huge.txt", std::move(huge)},
                                           {"binary.bin", binary},
                                           {"good.txt", "||ads.net^\n"}});
    // Errors come in list order: the huge list first, then the binary one.
    QCOMPARE(report.errors.size(), std::size_t(2));
    QVERIFY(QString::fromStdString(report.errors[0]).contains("huge.txt"));
    QVERIFY(QString::fromStdString(report.errors[0]).contains("MB"));
    QVERIFY(QString::fromStdString(report.errors[1]).contains("binary.bin"));
    QVERIFY(engine.decide({"https://ads.net/", "https://n.org/", ResourceType::Script}).blocked);
    // ok.net appears only in the refused binary list, so it does not block.
    QVERIFY(!engine.decide({"https://ok.net/", "https://n.org/", ResourceType::Script}).blocked);

    // A million wildcard rules with nothing to index them by: the ones tried
    // on every request are capped and the rest counted.
    FilterEngine wild;
    // One million lines, from "*q0*z" to "*q999999*z".
    const LoadReport wildReport = wild.load({{"wild", repeatedLines("*q", 1000000, "*z")}});
    QVERIFY(wildReport.errors.empty());
    // More than 990 000 skipped means that fewer than 10 000 of the million rules are kept.
    QVERIFY(wild.skippedCounts().at("untokenised-limit") > 990000);
    // No 'z' follows "q12345", so no rule matches.
    QVERIFY(!wild.decide({"https://n.org/q12345", "", ResourceType::Script}).blocked);
    // "q12z" is matched by early lines such as "*q1*z" and "*q12*z".
    QVERIFY(wild.decide({"https://n.org/q12z", "", ResourceType::Script}).blocked);

    // Rules that share the one word most addresses hold: all of them would
    // be tried on nearly every request. What fits the key's budget is kept,
    // in list order; the rest is left out and counted.
    FilterEngine shared;
    shared.load({{"shared", repeatedLines("|https://*z", 100000, "q")
                                + repeatedLines("/^https:\\/\\/([a-z0-9-]+\\.)+[a-z]{2,}\\/.*[0-9]{3}k", 20000, "Nq/")}});
    // More than 110 000 of the 120 000 skipped leaves fewer than 10 000 kept.
    QVERIFY(shared.skippedCounts().at("index-key-limit") > 110000);
    // "z0q" is matched by the very first line, which is kept because rules are kept in list order.
    QVERIFY(shared.decide({"https://n.org/z0q", "", ResourceType::Script}).blocked);
    // Only the last line's text "z99999q" occurs in this address, so staying unblocked shows that
    // line was left out.
    QVERIFY(!shared.decide({"https://n.org/z99999q", "", ResourceType::Script}).blocked);
    // Only the last regex line, index 19999, fits "123k19999Nq", and it was left out.
    QVERIFY(!shared.decide({"https://n.org/x/123k19999Nq", "", ResourceType::Script}).blocked);

    // A million identical "*" rules are one rule.
    FilterEngine star;
    std::string stars;
    for (int i = 0; i < 1000000; ++i)
        stars += "*$image\n";
    star.load({{"stars", stars}});
    QVERIFY(star.skippedCounts().empty());
    // The merged rule still blocks every image.
    QVERIFY(star.decide({"https://n.org/a.png", "", ResourceType::Image}).blocked);
}

void TestFilterRules::hostileRulesBounded()
{
    // A regex that backtracking engines take exponential time on, two too
    // large to build, a rule beyond the length limit, and a wildcard rule
    // that a backtracking '*' would take exponential time on.
    std::string pieces = "/x";
    for (int i = 0; i < 60; ++i)
        pieces += "*a";
    pieces += "*b";
    // The five lines are the nested-quantifier regex, two regexes made too large by their counts
    // ({1000} inside {1000}, and two 900-long classes), a 40 000-character line over the length
    // limit, and the wildcard line.
    const std::string text = "/(a+)+$/\n/(x{1000}){1000}/\n/[a-z]{900}[0-9]{900}/\n/" + std::string(40000, 'k')
        + "\n" + pieces + "\n";
    FilterEngine engine;
    engine.load({{"hostile", text}});
    QCOMPARE(engine.skippedCounts().at("regex-too-large"), std::size_t(2));
    QCOMPARE(engine.skippedCounts().at("too-long"), std::size_t(1));
    // "x" followed by 20 000 'a's and no 'b', so only the nested-quantifier regex can match.
    const std::string url = "https://n.org/x" + std::string(20000, 'a');
    const Decision d = engine.decide({url, "", ResourceType::Script});
    QVERIFY(d.blocked);
    QCOMPARE(std::string(d.rule), std::string("/(a+)+$/"));
    // The '?' keeps "/x" in the address, followed by 20 000 'a's and no 'b'.
    const std::string noB = "https://n.org/?/x" + std::string(20000, 'a');
    FilterEngine wildcard;
    wildcard.load({{"w", pieces + "\n"}});
    QVERIFY(!wildcard.decide({noB, "", ResourceType::Script}).blocked);
    // Appending a 'b' completes the pattern.
    QVERIFY(wildcard.decide({noB + "b", "", ResourceType::Script}).blocked);
}

void TestFilterRules::realListsDecideKnownRequests()
{
    std::vector<std::string> errors;
    // readListFiles returns the texts it could read and collects any problems in errors.
    const std::vector<ListText> lists = readListFiles(defaultListPaths(), &errors);
    // Runs only when both default lists were found.
    if (lists.size() != 2)
        QSKIP("EasyList and EasyPrivacy are not installed");
    FilterEngine engine;
    const LoadReport report = engine.load(lists);
    QVERIFY(report.errors.empty());
    // More than 20 000 network rules are expected from the two lists.
    QVERIFY(report.networkRules > 20000);
    QVERIFY(engine.decide({"https://www.google-analytics.com/analytics.js", "https://www.example.org/",
                           ResourceType::Script}).blocked);
    QVERIFY(engine.decide({"https://securepubads.g.doubleclick.net/tag/js/gpt.js", "https://www.example.org/",
                           ResourceType::Script}).blocked);
    // A plain page load with no page is not blocked.
    QVERIFY(!engine.decide({"https://www.example.org/", "", ResourceType::Document}).blocked);
    // A library served from a public CDN must stay allowed.
    QVERIFY(!engine.decide({"https://cdn.jsdelivr.net/npm/jquery@3/dist/jquery.min.js",
                            "https://www.example.org/", ResourceType::Script}).blocked);
    const std::string css = engine.hidingCss("https://www.example.org/");
    QVERIFY(css.size() > 10000);
    // The hiding CSS must hide elements with this exact declaration.
    QVERIFY(css.find("{ display: none !important }") != std::string::npos);
}

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestFilterRules)
#include "tst_filterrules.moc"
