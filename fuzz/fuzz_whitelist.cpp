// The whitelist domain cut: the result ends in a slash and is the start of
// the address (with a slash added when the address lacks one at its end).
#include "FuzzInput.h"
#include "blocking/WhitelistDomain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    for (const QString &address : {QString::fromUtf8(bytes), fuzzUtf16(bytes)}) {
        const QString cut = getAdBlockWhitelistDomainStr(address);
        const QString slashed = address.endsWith(u'/') ? address : address + u'/';
        FUZZ_CHECK(cut.endsWith(u'/'), address);
        FUZZ_CHECK(slashed.startsWith(cut), address);
    }
    return 0;
}
