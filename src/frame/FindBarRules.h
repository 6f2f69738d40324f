#pragma once

#include <QString>
#include <Qt>

// What the find bar shows and which keys move it.
namespace FindBarRules {

// "3 of 17", "No matches", or nothing while the field is empty.
QString matchCountText(const QString &searched, int activeMatch, int numberOfMatches);

enum class FindKey { None, Next, Previous, Close };

// Keys typed in the find field: Enter and F3 go to the next match, with
// Shift to the previous one; Escape closes the bar.
FindKey findKeyFor(int key, Qt::KeyboardModifiers modifiers);

} // namespace FindBarRules
