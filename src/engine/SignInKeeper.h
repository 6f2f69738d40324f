#pragma once

#include "pagerules/SignInSaveLimit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class KeyringPasswords;
class QWebEnginePage;

// A sign-in just saved, as the notice under the tool bar offers it: Undo
// puts back what was kept before; "Never for this site" does that too and
// saves nothing for the site again. The password itself stays in here.
class SavedSignInNotice
{
public:
    QString site;
    QString userName;
    std::function<void()> undo;
    std::function<void()> never;
};

// Saves the sign-ins submitted in one page's top document into the keyring
// and fills saved ones into the sign-in forms of the same site. The page's
// scripts see neither the capture nor the filling script; they only see
// the filled fields, as with any browser.
class SignInKeeper : public QObject
{
    Q_OBJECT
public:
    // `autosave` tells whether saving is on for the page's tab.
    SignInKeeper(QWebEnginePage *page, KeyringPasswords *passwords, std::function<bool()> autosave);

Q_SIGNALS:
    void saved(std::shared_ptr<SavedSignInNotice> notice);
    // The keyring did not answer: nothing was saved.
    void notSaved(const QString &why);

private:
    bool privateTab() const;
    void take();
    void save(const QString &site, const QString &userName, const QString &password);
    void fill(const QUrl &document);

    QPointer<QWebEnginePage> m_page;
    QPointer<KeyringPasswords> m_passwords;
    std::function<bool()> m_autosave;
    const QString m_submittedNote;
    // Per tab: a page that submits again and again waits for the keyring
    // only a few times a minute.
    SignInSaveLimit m_saveLimit;
};
