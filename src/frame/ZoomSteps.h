#pragma once

#include <QList>
#include <optional>

// The zoom steps of the engine view and the rule of the three zoom commands.
namespace ZoomSteps {

// In percent, smallest first.
const QList<int> &steps();

inline constexpr int NORMAL_ZOOM = 100;
inline constexpr int MIN_ZOOM = 25;
inline constexpr int MAX_ZOOM = 500;

// The step just above (or below) `percent`; none beyond the last step.
std::optional<int> nextLarger(double percent);
std::optional<int> nextSmaller(double percent);

enum class Direction { Increment, Decrement };

// The zoom the Increment and Decrement commands set: the default zoom, then
// one step in the given direction. The commands always start again from the
// default zoom, so repeating one gives the same result. Without a step in
// that direction the zoom stays at the default. A default outside 25 to 500
// is not applied; the step is then taken from the view's current zoom.
double zoomCommandTarget(int defaultZoom, double currentPercent, Direction direction);

} // namespace ZoomSteps
