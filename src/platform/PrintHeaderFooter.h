#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// What the header and footer of a printed page say, as desktop browsers
// print them: the date and time at the top left, the title in the middle;
// the page's address at the bottom left and "page/pages" at the right.
struct PrintedPageText
{
    QString title;
    QString address;
    QDateTime printedAt;
};

// The engine prints no header or footer of its own: this draws them into
// the top and bottom margins (`marginPoints` high) of every page of a PDF
// document, keeping the pages themselves as they are. Nothing, with the
// reason in `error`, when the data is no PDF document that can be read.
std::optional<QByteArray> withHeaderAndFooter(const QByteArray &pdf, const PrintedPageText &text,
                                              double marginPoints, QString *error = nullptr);
