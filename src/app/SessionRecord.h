#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The record of the open tabs kept while the browser runs, so that the tabs
// can be offered back after the browser ended without closing.
namespace SessionRecord {

// "Open Tabs" in the engine's user-data folder in the data folder, where the
// browser can write also when it is installed in a read-only folder.
QString recordPath();

// A header line, one address per line, and an end line: a record cut short
// has no end line and is refused as a whole.
QByteArray recordText(const QStringList &addresses);

// The addresses of a record, in their order; nothing when the text is empty,
// torn or not a record of this browser.
std::optional<QStringList> parseRecord(const QByteArray &text);

} // namespace SessionRecord
