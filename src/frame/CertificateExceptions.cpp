/*
 * Keeps one set of allowed hosts for the whole run and builds the certificate warning's title and
 * text.
 */
#include "frame/CertificateExceptions.h"

CertificateExceptions &CertificateExceptions::ofThisRun()
{
    // Made on first use and kept until the program exits.
    static CertificateExceptions exceptions;
    return exceptions;
}

namespace CertificatePrompt {

QString title()
{
    return QStringLiteral("Certificate Error");
}

QString text(const QString &host, const QString &error)
{
    // %1 appears twice, and both places take the host.
    return QStringLiteral("The certificate of %1 cannot be trusted:\n\n%2\n\n"
                          "Someone may be trying to impersonate the site. Go back unless you "
                          "know why this happens; proceeding trusts %1 for the rest of this "
                          "session.")
        .arg(host, error);
}

} // namespace CertificatePrompt
