#pragma once

#include "blocking/BlockListFile.h"
#include "blocking/FragmentList.h"

#include <QString>

#include <optional>

// A list file read and made ready for matching.
struct PreparedList
{
    ListFileRead read;
    std::optional<FragmentList> list; // for a loaded file only
};

PreparedList prepareList(const QString &path);

// The block list is the largest file the browser reads while it starts.
// Preparing it begins on a thread of its own as early as the start allows, so
// that it runs beside the engine's start instead of after it; the main window
// takes the result when it loads its lists.
void startPreparingList(const QString &path);

// The list started for `path`, once ready (waiting for it if need be).
// Nothing when no preparation was started for the path, it was taken
// already, or the file changed after its preparation began.
std::optional<PreparedList> takePreparedList(const QString &path);
