#pragma once

#include <QDateTime>
#include <QLatin1String>
#include <QString>

// The names the browser proposes for the files it writes for the user
// (snapshots, PDF files, saved pages): a fixed prefix, the local date and
// time, and the extension.
namespace SaveFileNames {

// What the save dialog is set up with for one command. The filter is in the
// "Label|*.ext|Label|*.ext" notation the browser's filters are written in.
struct SaveDialogSettings
{
    QLatin1String filter;
    QLatin1String defaultExt;
    QLatin1String prefix;
};

inline constexpr SaveDialogSettings SNAPSHOT{QLatin1String("PNG files (*.png)|*.png"),
                                             QLatin1String("png"),
                                             QLatin1String("Tarvolo Snapshot-")};
inline constexpr SaveDialogSettings PDF{QLatin1String("PDF files (*.pdf)|*.pdf"),
                                        QLatin1String("pdf"), QLatin1String("Tarvolo PDF-")};
inline constexpr SaveDialogSettings PAGE{
    QLatin1String("HTML files (*.html)|*.html|Text files (*.txt)|*.txt|MHTML files (*.mhtml)|*.MHTML"),
    QLatin1String("html"), QLatin1String("Tarvolo HTML-")};

// "yyyymmdd-hhnnss": four-digit year, month, day, a hyphen, then hours on the
// 24-hour clock, minutes and seconds, all zero-padded.
QString timeStamp(const QDateTime &localTime);

// prefix + stamp + "." + default extension.
QString proposedName(const SaveDialogSettings &settings, const QDateTime &localTime);

// The chosen name with ".<ext>" added when it has no extension of its own.
QString withDefaultExtension(const QString &fileName, const QString &defaultExt);

} // namespace SaveFileNames
