#include "engine/WalletPage.h"

#include "engine/BrowserPages.h"
#include "platform/KeyringPasswords.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace WalletPage {

namespace {

const QUrl PLAIN_PAGE(QStringLiteral("edge://wallet/passwords"));

void replyWithList(KeyringPasswords *passwords, std::optional<std::pair<QString, QString>> shown,
                   std::optional<QString> shownPassword, const Reply &reply)
{
    passwords->list([shown, shownPassword, reply](KeyringPasswords::Status status,
                                                 QList<SavedSignIn> signIns, QStringList never) {
        BrowserPages::WalletContent content;
        content.keyringAnswered = status.ok;
        content.keyringError = status.error;
        for (const SavedSignIn &signIn : signIns)
            content.signIns.append({signIn.origin, signIn.userName});
        content.neverSites = never;
        if (shown && shownPassword) {
            content.shown = shown;
            content.shownPassword = *shownPassword;
        }
        content.token = runToken();
        reply(std::nullopt, BrowserPages::walletPage(content).toUtf8());
    });
}

} // namespace

QString runToken()
{
    static const QString token = [] {
        QString text;
        for (int i = 0; i < 4; ++i)
            text += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
        return text;
    }();
    return token;
}

void answer(const QUrl &url, KeyringPasswords *passwords, Reply reply)
{
    if (!passwords) {
        reply(std::nullopt, BrowserPages::walletPage().toUtf8());
        return;
    }
    const QUrlQuery query(url);
    const QString command = query.queryItemValue(QStringLiteral("do"), QUrl::FullyDecoded);
    const QString site = query.queryItemValue(QStringLiteral("site"), QUrl::FullyDecoded);
    const QString userName = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
    const bool trusted = query.queryItemValue(QStringLiteral("token")) == runToken();
    QPointer<KeyringPasswords> keyring(passwords);
    if (trusted && command == QLatin1String("show")) {
        passwords->password(site, userName, [keyring, site, userName, reply](KeyringPasswords::Status,
                                                                             std::optional<QString> password) {
            if (keyring)
                replyWithList(keyring, std::make_pair(site, userName), password, reply);
        });
        return;
    }
    if (trusted && command == QLatin1String("delete")) {
        passwords->remove(site, userName, [reply](KeyringPasswords::Status) { reply(PLAIN_PAGE, {}); });
        return;
    }
    if (trusted && command == QLatin1String("allow")) {
        passwords->setNever(site, false, [reply](KeyringPasswords::Status) { reply(PLAIN_PAGE, {}); });
        return;
    }
    replyWithList(passwords, std::nullopt, std::nullopt, reply);
}

} // namespace WalletPage
