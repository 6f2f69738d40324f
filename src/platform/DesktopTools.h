#pragma once

#include <QString>
#include <QStringList>

// The desktop's own tools that some commands open: its system monitor and its
// network settings. The first one installed is started; with none installed
// nothing happens.
struct DesktopTool
{
    QString program;
    QStringList arguments;
};

QList<DesktopTool> systemMonitorCandidates();
QList<DesktopTool> networkSettingsCandidates();

// Starts the first candidate whose program is found on the PATH; false when
// none is installed or it would not start.
bool startFirstInstalled(const QList<DesktopTool> &candidates);
