#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

// The rows of the list under the address box, drawn in the look of the
// browser's owner-drawn lists: a picture for what the row opens, the title
// with the typed words in bold, the address after it in grey (its typed
// words in bold too), and on the right what Enter does when it is not
// loading the address ("Switch to tab").
enum class SuggestionPicture { History, Bookmark, SwitchToTab, ClosedTab, Search, Address };

// The freedesktop icon name of each picture, and all of them.
QString suggestionIconName(SuggestionPicture picture);
QStringList suggestionIconNames();

struct BoldRange
{
    qsizetype start = 0;
    qsizetype length = 0;
};

struct SuggestionRowLook
{
    QRect rect;
    bool selected = false;
    SuggestionPicture picture = SuggestionPicture::History;
    QString title;
    QList<BoldRange> titleBold;
    QString address; // may be empty
    QList<BoldRange> addressBold;
    QString note; // may be empty
    QFont font;
};

constexpr int SUGGESTION_ROW_HEIGHT = 30;

void drawSuggestionRow(QPainter &canvas, const SuggestionRowLook &row);

// The x position after `text` drawn from `left` with its bold parts, never
// beyond `right` (what does not fit is cut off).
int drawTextWithBoldParts(QPainter &canvas, const QString &text, const QList<BoldRange> &bold,
                          const QFont &font, int left, int right, int baseline);
