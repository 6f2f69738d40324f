#include "engine/DownloadRequestPage.h"

#include <QWebEngineDownloadRequest>
#include <QtGlobal>

#include <cstring>

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
// Where Qt 6.4's page() finds the client: the private object follows the
// QObject part of the request (its d_ptr member), and the client pointer lies
// 0xe0 bytes into it.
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

} // namespace

QWebEnginePage *downloadRequestPage(const QWebEngineDownloadRequest *request)
{
    if (!request)
        return nullptr;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Only the 6.4 library this was measured on: its layout is known.
    if (qstrncmp(qVersion(), "6.4.", 4) != 0 || !hasPageClient(request))
        return nullptr;
#endif
    return request->page();
}
