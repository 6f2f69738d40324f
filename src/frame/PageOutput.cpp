/*
 * Saves, prints and snapshots the page of one browser view for its owner widget, through the
 * engine's asynchronous calls. Each command picks a file or printer in a dialog, starts the engine
 * call, and the completion signal connected in the constructor finishes the job. SaveDialog1
 * carries the chosen name and filter from saveFile to pageContentRetrieved, and FFileStream with
 * m_snapshotCapture ties a running capture to its open file.
 */
#include "frame/PageOutput.h"

#include "engine/TWVBrowser.h"
#include "frame/SaveFileNames.h"
#include "frame/TextFileLines.h"
#include "platform/AtomicFile.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"

#include <QDateTime>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

namespace {

// The dialog's 1-based filter indexes; saveFile treats any index other than text or MHTML as HTML.
enum PageFilter { HtmlFilter = 1, TextFilter = 2, MhtmlFilter = 3 };

void prepare(TSaveDialog &dialog, const SaveFileNames::SaveDialogSettings &settings)
{
    dialog.Filter = settings.filter;
    dialog.DefaultExt = settings.defaultExt;
    // Every dialog opens on its first filter, whatever was chosen last time.
    dialog.FilterIndex = 1;
}

QString proposedNow(const SaveFileNames::SaveDialogSettings &settings)
{
    // The proposed name is built from the dialog settings and the current date and time.
    return SaveFileNames::proposedName(settings, QDateTime::currentDateTime());
}

} // namespace

PageOutput::PageOutput(TWVBrowser *browser, QWidget *owner)
    : QObject(owner)
    , m_browser(browser)
    , m_owner(owner)
{
    connect(browser, &TWVBrowser::CapturePreviewCompleted, this,
            &PageOutput::capturePreviewCompleted);
    connect(browser, &TWVBrowser::PrintToPdfCompleted, this, &PageOutput::printToPdfCompleted);
    // The selected filter decided which of the three comes; each is written the same way.
    connect(browser, &TWVBrowser::RetrieveHTMLCompleted, this, &PageOutput::pageContentRetrieved);
    connect(browser, &TWVBrowser::RetrieveTextCompleted, this, &PageOutput::pageContentRetrieved);
    connect(browser, &TWVBrowser::RetrieveMHTMLCompleted, this, &PageOutput::pageContentRetrieved);
}

// ---- Take Snapshot --------------------------------------------------------------

void PageOutput::takeSnapshot()
{
    QPointer<PageOutput> self(this);
    // Pending events run before the dialog; this object may be gone afterwards.
    dispatchPendingMessages();
    if (!self)
        return;
    prepare(SaveDialog1, SaveFileNames::SNAPSHOT);
    // The modal dialog also runs events, so the object is checked again after it closes.
    if (!SaveDialog1.Execute(m_owner, proposedNow(SaveFileNames::SNAPSHOT)) || !self)
        return;
    // A snapshot still being written loses its file: closing it here keeps
    // two captures from writing into one file.
    FFileStream.reset();
    m_snapshotCapture = 0;
    auto file = std::make_unique<QFile>(SaveDialog1.FileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showMessage(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(SaveDialog1.FileName, file->errorString()),
                    MessageKind::Error, m_owner);
        return;
    }
    FFileStream = std::move(file);
    // The id is kept so the completion can be matched to this capture.
    m_snapshotCapture = m_browser->CapturePreview(FFileStream.get());
}

void PageOutput::capturePreviewCompleted(qint64 captureId, bool success)
{
    // The completion of a capture whose file was already given up for a
    // newer snapshot leaves the newer one alone.
    if (captureId != m_snapshotCapture)
        return;
    m_snapshotCapture = 0;
    FFileStream.reset();
    if (!success)
        showMessage(QStringLiteral("There was an error taking the screen snapshot"),
                    MessageKind::Plain, m_owner);
}

// ---- Print and Print to PDF ---------------------------------------------------------

void PageOutput::print()
{
    QPointer<PageOutput> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    // The printer is handed over to the browser's Print call, which then owns it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(m_browser->PrintSettings.HeaderTitle);
    if (!prompter().printerSetup(m_owner, printer.get()) || !self)
        return;
    m_browser->Print(std::move(printer));
}

void PageOutput::printToPdf()
{
    QPointer<PageOutput> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    prepare(SaveDialog1, SaveFileNames::PDF);
    if (!SaveDialog1.Execute(m_owner, proposedNow(SaveFileNames::PDF)) || !self)
        return;
    // The outcome is reported later, in printToPdfCompleted.
    m_browser->PrintToPdf(SaveDialog1.FileName);
}

void PageOutput::printToPdfCompleted(bool success)
{
    if (success)
        showMessage(QStringLiteral("PDF was created successfully."), MessageKind::Information,
                    m_owner);
    else
        showMessage(QStringLiteral("PDF could not be created."), MessageKind::Error, m_owner);
}

// ---- Save To File -------------------------------------------------------------------

void PageOutput::saveFile()
{
    prepare(SaveDialog1, SaveFileNames::PAGE);
    if (!SaveDialog1.Execute(m_owner, proposedNow(SaveFileNames::PAGE)))
        return;
    // The selected filter decides what is saved, whatever the name's extension.
    switch (SaveDialog1.FilterIndex) {
    case TextFilter: m_browser->RetrieveText(); break;
    case MhtmlFilter: m_browser->RetrieveMHTML(); break;
    default: m_browser->RetrieveHTML(); break;
    }
}

void PageOutput::pageContentRetrieved(bool success, const QString &content)
{
    // The name is read from the shared dialog when the content arrives, so it is the one chosen
    // last.
    if (success)
        SaveAsTextFile(SaveDialog1.FileName, content);
    else
        Q_EMIT saveFileFinished(false);
}

void PageOutput::SaveAsTextFile(const QString &fileName, const QString &contents)
{
    // An empty name writes nothing and reports failure.
    if (fileName.isEmpty()) {
        Q_EMIT saveFileFinished(false);
        return;
    }
    QString error;
    // Line endings become CRLF before the text is written; a failure leaves its reason in error
    // for both the log and the message.
    const bool written =
        writeFileAtomically(fileName, TextFileLines::crlfText(contents), &error);
    if (!written) {
        qWarning().noquote() << QStringLiteral("TarvoloForm.SaveAsTextFile error: ") + error;
        showMessage(QStringLiteral("The page could not be saved to \"%1\".\n%2").arg(fileName, error),
                    MessageKind::Error, m_owner);
    }
    // Emitted for both outcomes, after any error message was shown.
    Q_EMIT saveFileFinished(written);
}
