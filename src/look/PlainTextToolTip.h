#pragma once

#include <QString>

// A tool tip that shows `text` as written. Qt takes any tool tip that starts
// like markup for rich text, so a page title such as "<img src=...>" would be
// rendered; such text is escaped and wrapped instead. Other text is returned
// unchanged.
QString plainTextToolTip(const QString &text);
