// The play page: whatever the entries hold, they stay text inside their
// option and attribute; the page's markup is the same as for harmless entries.
#include "FuzzInput.h"
#include "media/PlayPage.h"

namespace {

struct Shape
{
    qsizetype open = 0, close = 0, quote = 0, scriptTags = 0;
    bool operator==(const Shape &) const = default;
};

Shape shapeOf(const QString &page)
{
    return {page.count(u'<'), page.count(u'>'), page.count(u'"'),
            page.count(QStringLiteral("script"), Qt::CaseInsensitive)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest = fuzzBytes(data + 1, size - 1);
    const QString text = (data[0] & 1) ? fuzzUtf16(rest) : QString::fromUtf8(rest);
    const QStringList entries = text.split(QLatin1Char('\n'));
    QStringList harmless;
    for (qsizetype i = 0; i < entries.size(); ++i)
        harmless << QStringLiteral("x");
    const QString page = playPageText(entries);
    QString entryScripts;
    for (const QString &entry : entries)
        entryScripts += entry;
    Shape expected = shapeOf(playPageText(harmless));
    // "script" spelled inside an entry is text; count it once per option and input.
    expected.scriptTags += 2 * entryScripts.count(QStringLiteral("script"), Qt::CaseInsensitive);
    const Shape got = shapeOf(page);
    FUZZ_CHECK(got == expected, entries.join(u'|'));
    return 0;
}
