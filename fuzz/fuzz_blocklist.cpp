// The block-list reader: any bytes decode without harm, and the entries read
// are written and read back unchanged.
#include "FuzzInput.h"
#include "blocking/BlockListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList entries;
    QString error;
    if (!parseListData(fuzzBytes(data, size), entries, error))
        return 0;
    FUZZ_CHECK(entries.size() == countListLines(decodeListText(fuzzBytes(data, size))),
               QString::number(entries.size()));
    QStringList again;
    FUZZ_CHECK(parseListData(encodeListText(entries), again, error), error);
    FUZZ_CHECK(again == entries, QStringLiteral("%1 entries became %2")
                                     .arg(entries.size()).arg(again.size()));
    return 0;
}
