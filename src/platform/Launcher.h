#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts another program detached, with an argument list (never through a
// shell). Tests install a recorder instead.
bool launchDetached(const QString &program, const QStringList &arguments = {});
void setLauncherForTesting(std::function<bool(const QString &, const QStringList &)> launcher);
