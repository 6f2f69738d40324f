#include "platform/Launcher.h"

#include <QProcess>

namespace {
std::function<bool(const QString &, const QStringList &)> &testLauncher()
{
    static std::function<bool(const QString &, const QStringList &)> f;
    return f;
}
} // namespace

bool launchDetached(const QString &program, const QStringList &arguments)
{
    if (testLauncher())
        return testLauncher()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setLauncherForTesting(std::function<bool(const QString &, const QStringList &)> launcher)
{
    testLauncher() = std::move(launcher);
}
