#pragma once

// How the user came to a page: typed (or chosen in the address box) weighs
// more in the history's ranking than following a link; a reload counts as
// a visit but adds little to the ranking.
enum class VisitKind { Link = 0, Typed = 1, Reload = 2 };
