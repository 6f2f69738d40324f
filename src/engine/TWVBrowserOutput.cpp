// What the view puts out for the user: snapshots, printing, the page's
// content, and the key events and full-screen requests the frame reacts to.
#include "engine/DownloadRequestPage.h"
#include "engine/TWVBrowser.h"
#include "engine/SitePermissionRequests.h"

#include "platform/AtomicFile.h"
#include "platform/PdfPrinting.h"

#include <QChildEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

void TWVBrowser::connectOutputEvents()
{
    // All views of a profile hear of every download; each takes only the
    // snapshot of its own page that it asked for.
    connect(m_view->page()->profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) {
                if (download->isSavePageDownload() && downloadRequestPage(download) == page()
                    && !m_mhtmlPath.isEmpty())
                    onSavePageDownload(download);
            });
    // The page's keys go to an inner widget the engine creates (and may
    // replace); every child of the view is watched and the focus proxy's
    // keys count.
    m_view->installEventFilter(this);
    for (QObject *child : m_view->children())
        watchKeysOf(child);
}

void TWVBrowser::watchKeysOf(QObject *child)
{
    if (child && child->isWidgetType())
        child->installEventFilter(this);
}

bool TWVBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view)
        return false;
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            watchKeysOf(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    if (watched != m_view->focusProxy())
        return false;
    // What the user does in the page, as the download rule counts it.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && m_sitePermissions)
        m_sitePermissions->userActed();
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const bool released = event->type() == QEvent::KeyRelease;
    const bool repeat = keyEvent->isAutoRepeat();
    if (!repeat) {
        if (keyEvent->key() == Qt::Key_F10)
            m_f10Down = !released;
        else if (keyEvent->key() == Qt::Key_F11)
            m_f11Down = !released;
    }
    const QString text = keyEvent->text();
    const bool characterKey = !text.isEmpty() && text.at(0).isPrint();
    // The page gets the key first; the browser's command runs after the
    // event is delivered, since a command may close this very view.
    QPointer<TWVBrowser> self(this);
    const int key = keyEvent->key();
    const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
    const bool f10 = m_f10Down, f11 = m_f11Down;
    QMetaObject::invokeMethod(
        this,
        [self, key, modifiers, released, repeat, characterKey, f10, f11] {
            if (self)
                Q_EMIT self->AcceleratorKeyPressed(key, modifiers, released, repeat, characterKey,
                                                   f10, f11);
        },
        Qt::QueuedConnection);
    return false;
}

qint64 TWVBrowser::CapturePreview(QIODevice *stream)
{
    const qint64 id = ++m_lastCaptureId;
    QPointer<TWVBrowser> self(this);
    QPointer<QIODevice> target(stream);
    auto capture = [self, target, id] {
        if (!self)
            return;
        bool ok = false;
        if (self->m_view && target && target->isOpen() && target->isWritable()) {
            const QImage shot = self->m_view->grab().toImage();
            ok = !shot.isNull() && shot.save(target.data(), "PNG");
        }
        Q_EMIT self->CapturePreviewCompleted(id, ok);
    };
    if (!page()) {
        QMetaObject::invokeMethod(this, capture, Qt::QueuedConnection);
        return id;
    }
    // One round trip to the page first, so the picture shows what the page
    // has rendered by now.
    page()->runJavaScript(QStringLiteral("0"), [capture](const QVariant &) { capture(); });
    return id;
}

void TWVBrowser::Print(std::unique_ptr<QPrinter> printer)
{
    if (!m_view || !page() || !printer || m_printer) {
        QPointer<TWVBrowser> self(this);
        QMetaObject::invokeMethod(
            this, [self] { if (self) Q_EMIT self->PrintCompleted(false); }, Qt::QueuedConnection);
        return;
    }
    printer->setDocName(PrintSettings.HeaderTitle);
    m_printer = std::move(printer);
    // The engine makes the PDF; the header and footer go in before it is
    // put on paper.
    const QPageLayout layout = m_printer->pageLayout();
    const PrintedPageText text = printedPageText();
    QPointer<TWVBrowser> self(this);
    page()->printToPdf(
        [self, layout, text](const QByteArray &pdf) {
            if (!self)
                return;
            const std::unique_ptr<QPrinter> printer = std::move(self->m_printer);
            const bool ok = !pdf.isEmpty() && printer
                            && printPdfDocument(self->withPrintSettings(pdf, layout, text), *printer);
            Q_EMIT self->PrintCompleted(ok);
        },
        layout);
}

void TWVBrowser::PrintToPdf(const QString &path)
{
    if (!page()) {
        QPointer<TWVBrowser> self(this);
        QMetaObject::invokeMethod(
            this, [self] { if (self) Q_EMIT self->PrintToPdfCompleted(false); },
            Qt::QueuedConnection);
        return;
    }
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);
    const PrintedPageText text = printedPageText();
    QPointer<TWVBrowser> self(this);
    page()->printToPdf(
        [self, path, layout, text](const QByteArray &pdf) {
            if (!self)
                return;
            const bool ok = !pdf.isEmpty()
                            && writeFileAtomically(path, self->withPrintSettings(pdf, layout, text));
            Q_EMIT self->PrintToPdfCompleted(ok);
        },
        layout);
}

PrintedPageText TWVBrowser::printedPageText() const
{
    const QString title = PrintSettings.HeaderTitle.isEmpty() && page() ? page()->title()
                                                                          : PrintSettings.HeaderTitle;
    return {title, page() ? page()->url().toString() : QString(), QDateTime::currentDateTime()};
}

QByteArray TWVBrowser::withPrintSettings(const QByteArray &pdf, const QPageLayout &layout,
                                         const PrintedPageText &text) const
{
    if (!PrintSettings.ShouldPrintHeaderAndFooter)
        return pdf;
    // A document the header cannot go into is still the page: print it without.
    return withHeaderAndFooter(pdf, text, layout.margins(QPageLayout::Point).top()).value_or(pdf);
}

void TWVBrowser::RetrieveHTML()
{
    QPointer<TWVBrowser> self(this);
    if (!page()) {
        QMetaObject::invokeMethod(
            this, [self] { if (self) Q_EMIT self->RetrieveHTMLCompleted(false, {}); },
            Qt::QueuedConnection);
        return;
    }
    page()->toHtml([self](const QString &html) {
        if (self)
            Q_EMIT self->RetrieveHTMLCompleted(true, html);
    });
}

void TWVBrowser::RetrieveText()
{
    QPointer<TWVBrowser> self(this);
    if (!page()) {
        QMetaObject::invokeMethod(
            this, [self] { if (self) Q_EMIT self->RetrieveTextCompleted(false, {}); },
            Qt::QueuedConnection);
        return;
    }
    page()->toPlainText([self](const QString &text) {
        if (self)
            Q_EMIT self->RetrieveTextCompleted(true, text);
    });
}

void TWVBrowser::RetrieveMHTML()
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (!page() || !m_mhtmlPath.isEmpty() || !dir->isValid()) {
        // No page, a snapshot still being made, or nowhere to make one.
        QPointer<TWVBrowser> self(this);
        QMetaObject::invokeMethod(
            this, [self] { if (self) Q_EMIT self->RetrieveMHTMLCompleted(false, {}); },
            Qt::QueuedConnection);
        return;
    }
    m_mhtmlDir = std::move(dir);
    m_mhtmlPath = m_mhtmlDir->filePath(QStringLiteral("page.mhtml"));
    page()->save(m_mhtmlPath, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
}

void TWVBrowser::onSavePageDownload(QWebEngineDownloadRequest *download)
{
    const QString expected = QDir::cleanPath(m_mhtmlPath);
    const QString target =
        QDir::cleanPath(QDir(download->downloadDirectory()).filePath(download->downloadFileName()));
    if (target != expected)
        return;
    QPointer<TWVBrowser> self(this);
    auto settle = [self, download] {
        if (!self || !download->isFinished())
            return;
        self->finishMHTML(download->state() == QWebEngineDownloadRequest::DownloadCompleted);
    };
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, settle);
    if (download->state() == QWebEngineDownloadRequest::DownloadRequested)
        download->accept();
    settle();
}

void TWVBrowser::finishMHTML(bool success)
{
    if (m_mhtmlPath.isEmpty())
        return;
    QString mhtml;
    if (success) {
        QFile file(m_mhtmlPath);
        success = file.open(QIODevice::ReadOnly);
        if (success)
            mhtml = QString::fromUtf8(file.readAll());
    }
    m_mhtmlPath.clear();
    m_mhtmlDir.reset();
    Q_EMIT RetrieveMHTMLCompleted(success, mhtml);
}
