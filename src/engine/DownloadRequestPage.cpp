#include "engine/DownloadRequestPage.h"

#include <QWebEngineDownloadRequest>
#include <QtGlobal>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

namespace {

// The library the offsets below were measured in: Debian bookworm's
// libQt6WebEngineCore.so.6 of 6.4.2-final+dfsg-1 on amd64.
constexpr char MEASURED_VERSION[] = "6.4.2";
constexpr char MEASURED_BUILD_ID[] = "9007d6a9027e4a7c5eb5aab70207c772d0613a14";

std::optional<bool> &forcedLayoutKnown()
{
    static std::optional<bool> forced;
    return forced;
}

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Where that library's page() finds the client: the private object follows
// the QObject part of the request (its d_ptr member), and the client pointer
// lies 0xe0 bytes into it.
constexpr std::size_t PRIVATE_OFFSET = 2 * sizeof(void *);
constexpr std::size_t CLIENT_OFFSET = 0xe0;

bool hasPageClient(const QWebEngineDownloadRequest *request)
{
    const char *privateObject = nullptr;
    std::memcpy(&privateObject, reinterpret_cast<const char *>(request) + PRIVATE_OFFSET,
                sizeof privateObject);
    if (!privateObject)
        return false;
    const void *client = nullptr;
    std::memcpy(&client, privateObject + CLIENT_OFFSET, sizeof client);
    return client != nullptr;
}
#endif

struct BuildIdSearch
{
    ElfW(Addr) address = 0;
    QByteArray id;
};

bool segmentHolds(const dl_phdr_info *info, ElfW(Addr) address)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        const ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD && address >= start && address - start < segment.p_memsz)
            return true;
    }
    return false;
}

constexpr ElfW(Word) alignedToFour(ElfW(Word) size)
{
    return (size + 3) & ~ElfW(Word)(3);
}

QByteArray buildIdInNotes(const char *notes, ElfW(Xword) size)
{
    ElfW(Xword) at = 0;
    while (size - at >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + at, sizeof header);
        const ElfW(Xword) name = at + sizeof header;
        const ElfW(Xword) desc = name + alignedToFour(header.n_namesz);
        const ElfW(Xword) next = desc + alignedToFour(header.n_descsz);
        if (next > size)
            break;
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4
            && std::memcmp(notes + name, "GNU", 4) == 0)
            return QByteArray(notes + desc, int(header.n_descsz)).toHex();
        at = next;
    }
    return {};
}

int findBuildId(dl_phdr_info *info, size_t, void *data)
{
    auto *search = static_cast<BuildIdSearch *>(data);
    if (!segmentHolds(info, search->address))
        return 0;
    for (int i = 0; i < info->dlpi_phnum && search->id.isEmpty(); ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE)
            search->id = buildIdInNotes(
                reinterpret_cast<const char *>(info->dlpi_addr + segment.p_vaddr),
                segment.p_filesz);
    }
    return 1;
}

bool measuredBuildLoaded()
{
    return qstrcmp(qVersion(), MEASURED_VERSION) == 0
           && qstrcmp(qWebEngineVersion(), MEASURED_VERSION) == 0
           && buildIdOfLibraryAt(reinterpret_cast<const void *>(&qWebEngineVersion))
                  == MEASURED_BUILD_ID;
}

} // namespace

QByteArray buildIdOfLibraryAt(const void *address)
{
    BuildIdSearch search;
    search.address = reinterpret_cast<ElfW(Addr)>(address);
    dl_iterate_phdr(findBuildId, &search);
    return search.id;
}

bool downloadRequestLayoutKnown()
{
    if (forcedLayoutKnown())
        return *forcedLayoutKnown();
    static const bool known = measuredBuildLoaded();
    return known;
}

void forceDownloadRequestLayoutKnown(std::optional<bool> known)
{
    forcedLayoutKnown() = known;
}

QWebEnginePage *downloadRequestPage(const QWebEngineDownloadRequest *request)
{
    if (!request)
        return nullptr;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (!downloadRequestLayoutKnown() || !hasPageClient(request))
        return nullptr;
#endif
    return request->page();
}
