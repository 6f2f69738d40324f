#include "platform/PrintHeaderFooter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace {

constexpr double FONT_POINTS = 8;

QSizeF pageSizeOf(QPDFPageObjectHelper &page)
{
    const QPDFObjectHandle::Rectangle box = page.getTrimBox().getArrayAsRectangle();
    return {box.urx - box.llx, box.ury - box.lly};
}

void drawPageText(QPainter &painter, const QSizeF &size, double margin, const PrintedPageText &text,
                  int pageNumber, int pageCount)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(FONT_POINTS);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const double side = margin;
    const double width = size.width() - 2 * side;
    const QRectF header(side, 0, width, margin);
    const QRectF footer(side, size.height() - margin, width, margin);

    const QString date = QLocale().toString(text.printedAt, QLocale::ShortFormat);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, date);
    const double titleRoom = width - 2 * (metrics.horizontalAdvance(date) + FONT_POINTS);
    painter.drawText(header, Qt::AlignHCenter | Qt::AlignVCenter,
                     metrics.elidedText(text.title, Qt::ElideRight, qMax(0.0, titleRoom)));

    const QString number = QStringLiteral("%1/%2").arg(pageNumber).arg(pageCount);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, number);
    const double addressRoom = width - metrics.horizontalAdvance(number) - FONT_POINTS;
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text.address, Qt::ElideMiddle, qMax(0.0, addressRoom)));
}

// One page of header and footer for every page, each the size of its page.
QByteArray overlayDocument(const std::vector<QSizeF> &sizes, double margin, const PrintedPageText &text)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(72); // painter units are points
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(sizes.front(), QPageSize::Point));
    QPainter painter(&writer);
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(sizes[i], QPageSize::Point));
            writer.newPage();
        }
        drawPageText(painter, sizes[i], margin, text, int(i) + 1, int(sizes.size()));
    }
    painter.end();
    return out.data();
}

} // namespace

std::optional<QByteArray> withHeaderAndFooter(const QByteArray &pdf, const PrintedPageText &text,
                                              double marginPoints, QString *error)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("page.pdf", pdf.constData(), size_t(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty())
            return pdf;
        std::vector<QSizeF> sizes;
        for (QPDFPageObjectHelper &page : pages)
            sizes.push_back(pageSizeOf(page));
        const QByteArray overlayData = overlayDocument(sizes, marginPoints, text);

        QPDF overlay;
        overlay.setSuppressWarnings(true);
        overlay.processMemoryFile("overlay.pdf", overlayData.constData(), size_t(overlayData.size()));
        std::vector<QPDFPageObjectHelper> overlayPages = QPDFPageDocumentHelper(overlay).getAllPages();
        for (size_t i = 0; i < pages.size() && i < overlayPages.size(); ++i) {
            QPDFPageObjectHelper &page = pages[i];
            QPDFObjectHandle form = document.copyForeignObject(overlayPages[i].getFormXObjectForPage());
            QPDFObjectHandle resources = page.getAttribute("/Resources", true);
            int suffix = 1;
            const std::string name = resources.getUniqueResourceName("/TvHf", suffix);
            const std::string placing =
                page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle());
            if (placing.empty())
                continue;
            resources.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
            resources.getKey("/XObject").replaceKey(name, form);
            // The page's own drawing is wrapped so none of its state leaks
            // into the header and footer.
            page.addPageContents(document.newStream("q\n"), true);
            page.addPageContents(document.newStream("\nQ\n" + placing), false);
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return std::nullopt;
    }
}
