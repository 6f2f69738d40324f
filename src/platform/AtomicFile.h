#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file as a whole: the data goes to a temporary file beside the
// target which is then renamed over it, so a crash or a full disk never leaves
// a torn file behind. On failure the old file is untouched and `error` (when
// given) receives the system's text.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);
