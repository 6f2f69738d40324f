#pragma once

#include <QString>

// The picture of a media list entry, an index into the media list's pictures:
// 1 when the entry contains ".mkv", else 2 for ".mp4", else 0 for ".mp3", else
// 4 for ".ogg", else 3. The extensions are looked for anywhere in the text, in
// this order, without regard to case.
int mediaIconIndex(const QString &entry);
