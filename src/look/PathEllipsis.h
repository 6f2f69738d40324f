#pragma once

#include <QFontMetrics>
#include <QString>

// Shortens `text` to fit `width` the way a file path is shortened: its middle
// gives way to "...", and as much as possible of the part from the last
// folder separator ('/' or '\\') on, the file name, stays visible. Text
// without a separator loses its end instead. Text that fits is returned as is.
QString pathEllipsis(const QString &text, const QFontMetrics &metrics, int width);
