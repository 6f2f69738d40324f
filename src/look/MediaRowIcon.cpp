#include "look/MediaRowIcon.h"

#include <utility>

int mediaIconIndex(const QString &entry)
{
    constexpr std::pair<const char *, int> ORDER[] = {{".mkv", 1}, {".mp4", 2}, {".mp3", 0}, {".ogg", 4}};
    for (const auto &[extension, index] : ORDER)
        if (entry.contains(QLatin1String(extension), Qt::CaseInsensitive))
            return index;
    return 3;
}
