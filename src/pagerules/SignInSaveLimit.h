#pragma once

#include <QHash>
#include <QList>
#include <QString>

// How often a site may have a sign-in saved: a few times a minute is all a
// person signing in does, and every save waits for the keyring, which the
// whole desktop shares. Beyond that a page is saving on its own.
class SignInSaveLimit
{
public:
    static constexpr int SAVES = 3;
    static constexpr qint64 WINDOW_MS = 60 * 1000;

    // Whether `site` may save at `nowMs` (a steady clock); a save allowed
    // is counted.
    bool allow(const QString &site, qint64 nowMs);

private:
    QHash<QString, QList<qint64>> m_saves;
};
