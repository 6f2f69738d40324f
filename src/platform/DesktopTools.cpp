#include "platform/DesktopTools.h"

#include "platform/Launcher.h"

#include <QStandardPaths>

QList<DesktopTool> systemMonitorCandidates()
{
    return {{QStringLiteral("gnome-system-monitor"), {}},
            {QStringLiteral("ksysguard"), {}},
            {QStringLiteral("xfce4-taskmanager"), {}}};
}

QList<DesktopTool> networkSettingsCandidates()
{
    return {{QStringLiteral("nm-connection-editor"), {}},
            {QStringLiteral("gnome-control-center"), {QStringLiteral("network")}}};
}

bool startFirstInstalled(const QList<DesktopTool> &candidates)
{
    for (const DesktopTool &tool : candidates) {
        const QString path = QStandardPaths::findExecutable(tool.program);
        if (!path.isEmpty())
            return launchDetached(path, tool.arguments);
    }
    return false;
}
