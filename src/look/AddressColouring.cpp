#include "look/AddressColouring.h"

#include <algorithm>

namespace AddressColouring {

namespace {

struct SchemeRun
{
    int length = 0;
    QColor colour;
};

// The coloured run at the start of the text; length 0 when there is none.
SchemeRun schemeRun(const QString &text)
{
    const bool fifthIsS = text.size() >= 5 && text.at(4) == QLatin1Char('s');
    if (fifthIsS && text.contains(QLatin1String("https")))
        return {6, HTTPS_COLOUR};
    if (text.contains(QLatin1String("http")))
        return {5, HTTP_COLOUR};
    if (text.contains(QLatin1String("file")))
        return {5, FILE_COLOUR};
    return {};
}

} // namespace

QList<ColouredRange> addressColourRanges(const QString &text)
{
    const int size = int(text.size());
    const SchemeRun scheme = schemeRun(text);
    const int coloured = std::min(scheme.length, size);

    QList<ColouredRange> ranges;
    if (coloured > 0)
        ranges.append({0, coloured, scheme.colour});
    if (size > coloured)
        ranges.append({coloured, size - coloured, PLAIN_COLOUR});
    return ranges;
}

} // namespace AddressColouring
