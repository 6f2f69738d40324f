#pragma once

#include <QSet>
#include <QString>

// Hosts whose certificate errors the user chose to proceed past. They are
// remembered for the rest of the run only, never stored.
class CertificateExceptions
{
public:
    bool isAllowed(const QString &host) const { return m_hosts.contains(host.toLower()); }
    void allow(const QString &host) { m_hosts.insert(host.toLower()); }
    void clear() { m_hosts.clear(); }

    // The one set of this run, shared by every tab.
    static CertificateExceptions &ofThisRun();

private:
    QSet<QString> m_hosts;
};

// The question put to the user about one certificate error.
namespace CertificatePrompt {
inline const QString BACK = QStringLiteral("Back");
inline const QString PROCEED = QStringLiteral("Proceed");
QString title();
QString text(const QString &host, const QString &error);
} // namespace CertificatePrompt
