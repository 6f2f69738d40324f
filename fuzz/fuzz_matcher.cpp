// The prepared matcher against the plain scan: for any list and any address
// both must give the same answer.
#include "FuzzInput.h"
#include "blocking/PlainScan.h"
#include "blocking/UrlMatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks how the rest is read: UTF-8 text (short entries,
    // easy to mutate) or raw UTF-16 units (any unit, lone surrogates too).
    const QByteArray rest = fuzzBytes(data + 1, size - 1);
    const QString text = (data[0] & 1) ? fuzzUtf16(rest) : QString::fromUtf8(rest);
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString url = lines.takeLast();
    const UrlMatcher matcher(lines);
    const bool prepared = matcher.matches(url);
    const bool plain = plainScanMatches(&lines, url);
    FUZZ_CHECK(prepared == plain, QStringLiteral("matcher %1, plain scan %2 for %3 over %4")
                                      .arg(prepared).arg(plain).arg(url, lines.join(u'|')));
    // Every single entry found in the address is found by a one-entry matcher too.
    for (const QString &entry : lines.first(std::min<qsizetype>(lines.size(), 4))) {
        const QStringList one{entry};
        FUZZ_CHECK(UrlMatcher(one).matches(url) == plainScanMatches(&one, url), entry);
    }
    return 0;
}
