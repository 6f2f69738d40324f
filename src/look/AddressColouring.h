#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The colours the address box paints its text in: the scheme at the start
// of an address in a colour of its own, everything else grey.
namespace AddressColouring {

inline const QColor HTTPS_COLOUR{0x00, 0xBF, 0x00}; // TColor 48896
inline const QColor HTTP_COLOUR{0xFF, 0x26, 0x06};  // TColor 403199
inline const QColor FILE_COLOUR{0x00, 0x80, 0xFF};  // TColor 16744448
inline const QColor PLAIN_COLOUR{0x80, 0x80, 0x80}; // TColor 8421504

// A run of characters drawn in one colour; start and length count UTF-16
// units of the text, as QString does.
struct ColouredRange
{
    int start = 0;
    int length = 0;
    QColor colour;

    friend bool operator==(const ColouredRange &, const ColouredRange &) = default;
};

// The colour of every character of the text, as consecutive runs covering
// the whole text from its start; no runs for an empty text.
//  - green for the first six characters when the text contains "https" and
//    its fifth character is a lower-case "s";
//  - otherwise red-orange for the first five when it contains "http";
//  - otherwise blue for the first five when it contains "file";
//  - grey for the rest. All tests respect letter case.
QList<ColouredRange> addressColourRanges(const QString &text);

} // namespace AddressColouring
