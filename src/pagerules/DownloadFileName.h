#pragma once

#include <QString>

// The name a download is written under. The name comes from the page (a
// `download` attribute, a Content-Disposition header, the address), so it is
// made a plain file name of the download folder before anything is written.
namespace DownloadFileName {

// Longest name in UTF-8 bytes: well below the 255 bytes Linux file systems
// allow, leaving room for " (n)" and the engine's ".download" while it runs.
inline constexpr int MAX_BYTES = 200;

// What a name without anything usable becomes.
inline constexpr char FALLBACK[] = "download";

// The last part of `proposed` after any '/' or '\', without control, format
// (bidirectional overrides, zero-width marks) and line-separator characters,
// without leading dots, tildes and spaces (no hidden files, nothing a shell
// expands), trimmed, cut to MAX_BYTES at a character boundary keeping a short
// extension, and FALLBACK when nothing is left.
QString plainName(const QString &proposed);

// `folder`/`name` when that path lies directly in `folder`; empty otherwise.
QString pathInside(const QString &folder, const QString &name);

} // namespace DownloadFileName
