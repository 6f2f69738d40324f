#include "platform/PdfPrinting.h"

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>

namespace {
// Above this a page picture grows to hundreds of megabytes with nothing to gain.
constexpr int MAX_DOTS_PER_INCH = 300;
}

bool printPdfDocument(const QByteArray &pdf, QPrinter &printer)
{
    // Loaded from a file, the document is ready (or failed) at once.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() < 1)
        return false;
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const double dotsPerPoint = std::min(printer.resolution(), MAX_DOTS_PER_INCH) / 72.0;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        const QSizeF points = document.pagePointSize(i);
        const QImage picture = document.render(i, (points * dotsPerPoint).toSize());
        if (picture.isNull())
            return false;
        painter.drawImage(paper, picture);
    }
    return painter.end();
}
