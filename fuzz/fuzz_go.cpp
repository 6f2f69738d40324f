// Enter in the address box: typed text becomes either itself (an address) or
// the search prefix followed by the text, and nothing else.
#include "FuzzInput.h"
#include "pagerules/NavigationRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const QString prefix = NavigationRules::vurdleSearchPrefix();
    for (const QString &typed : {QString::fromUtf8(bytes), fuzzUtf16(bytes)}) {
        const QString target = NavigationRules::go(typed, prefix);
        if (NavigationRules::isTypedAddress(typed))
            FUZZ_CHECK(target == typed, typed);
        else
            FUZZ_CHECK(target == prefix + typed, typed);
        // A search never turns into another site: the target stays on the search page.
        FUZZ_CHECK(target == typed || target.startsWith(prefix), typed);
    }
    return 0;
}
