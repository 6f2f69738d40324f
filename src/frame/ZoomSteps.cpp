#include "frame/ZoomSteps.h"

namespace ZoomSteps {

namespace {
// A zoom factor read back from the engine is a double; 33 percent comes
// back as 33.000000001 and must still count as the step itself.
constexpr double TOLERANCE = 0.01;
} // namespace

const QList<int> &steps()
{
    static const QList<int> all{25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500};
    return all;
}

std::optional<int> nextLarger(double percent)
{
    for (int step : steps())
        if (step > percent + TOLERANCE)
            return step;
    return std::nullopt;
}

std::optional<int> nextSmaller(double percent)
{
    const QList<int> &all = steps();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (*it < percent - TOLERANCE)
            return *it;
    return std::nullopt;
}

double zoomCommandTarget(int defaultZoom, double currentPercent, Direction direction)
{
    const double start = (defaultZoom >= MIN_ZOOM && defaultZoom <= MAX_ZOOM) ? double(defaultZoom)
                                                                              : currentPercent;
    const std::optional<int> step =
        direction == Direction::Increment ? nextLarger(start) : nextSmaller(start);
    return step ? double(*step) : start;
}

} // namespace ZoomSteps
