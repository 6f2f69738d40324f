#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Runs a program (never through a shell) and returns what it wrote to its
// standard output. The event loop runs meanwhile, so windows keep painting
// and answering; callers re-check every object they touch afterwards.
// Nothing when the program cannot start, ends abnormally, or takes longer
// than `timeoutMs` (it is then killed).
std::optional<QString> programOutput(const QString &program, const QStringList &arguments, int timeoutMs);
