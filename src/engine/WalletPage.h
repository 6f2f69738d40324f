#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <optional>

class KeyringPasswords;

// The Password Manager, "edge://wallet/passwords", with what it reads from
// the keyring. Its Show and Delete links carry a token made afresh for every
// run and written only into this page, so a link made anywhere else (another
// page cannot read this one) shows and deletes nothing.
namespace WalletPage {

using Reply = std::function<void(std::optional<QUrl> redirect, QByteArray html)>;

// Answers a request for the page: runs the link's command when its token
// is this run's, then replies with the page (after a Delete, with a
// redirect to the plain page, so reloading it deletes nothing more).
void answer(const QUrl &url, KeyringPasswords *passwords, Reply reply);

QString runToken();

} // namespace WalletPage
