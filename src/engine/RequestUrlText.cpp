/*
 * Builds a fully encoded URL by hand when its host needs no re-encoding. The text is scheme and
 * colon, "//", host and optional port, then the rest taken from the authority-free encoded form.
 * Other hosts, user information, or a form without a colon fall back to QUrl::toString.
 */
#include "engine/RequestUrlText.h"

#include <algorithm>

namespace {

bool isPlainHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (QChar c : host) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.'
                           || u == u'-' || u == u'_';
        if (!plain)
            return false;
    }
    return true;
}

qsizetype decimalDigits(int value)
{
    qsizetype digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

QString requestUrlText(const QUrl &url)
{
    constexpr QUrl::FormattingOptions fullyEncoded = QUrl::FullyEncoded;
    const QString host = url.host(QUrl::FullyDecoded);
    if (!isPlainHost(host) || !url.userName().isEmpty() || !url.password().isEmpty())
        return url.toString(fullyEncoded);
    // "scheme:" followed by the path, query and fragment, fully encoded.
    const QString withoutAuthority = url.toString(fullyEncoded | QUrl::RemoveAuthority);
    const qsizetype colon = withoutAuthority.indexOf(u':');
    if (colon < 0)
        return url.toString(fullyEncoded);
    const int port = url.port();
    // Port 8080 gives 1 + 4 = 5 characters for ":8080"; no port (-1) adds none.
    const qsizetype portLength = port >= 0 ? 1 + decimalDigits(port) : 0;

    // The size is exact: two for "//" plus the host and port lengths, so every character is
    // written below.
    QString text(withoutAuthority.size() + 2 + host.size() + portLength, Qt::Uninitialized);
    QChar *out = text.data();
    auto put = [&out](QStringView part) {
        std::copy(part.begin(), part.end(), out);
        out += part.size();
    };
    put(QStringView(withoutAuthority).first(colon + 1));
    put(u"//");
    put(host);
    if (port >= 0) {
        *out++ = u':';
        int rest = port;
        // Digits are written backwards: for 8080, i runs 4 down to 1 and fills out[3]..out[0] with
        // 0, 8, 0, 8.
        for (qsizetype i = portLength - 1; i >= 1; --i, rest /= 10)
            out[i - 1] = QChar(char16_t(u'0' + rest % 10));
        out += portLength - 1;
    }
    put(QStringView(withoutAuthority).sliced(colon + 1));
    return text;
}
