// Putting the page into a file or onto paper: Take Snapshot, Print, Print to
// PDF and Save To File.
#include "frame/TFrameChild.h"

#include "engine/TWVBrowser.h"
#include "frame/SaveFileNames.h"
#include "frame/TextFileLines.h"
#include "look/GradientButton.h"
#include "platform/AtomicFile.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"

#include <QDateTime>
#include <QPrinter>
#include <QToolButton>

namespace {

enum PageFilter { HtmlFilter = 1, TextFilter = 2, MhtmlFilter = 3 };

void prepare(TSaveDialog &dialog, const SaveFileNames::SaveDialogSettings &settings)
{
    dialog.Filter = settings.filter;
    dialog.DefaultExt = settings.defaultExt;
    dialog.FilterIndex = 1;
}

QString proposedNow(const SaveFileNames::SaveDialogSettings &settings)
{
    return SaveFileNames::proposedName(settings, QDateTime::currentDateTime());
}

} // namespace

void TFrameChild::connectOutputAndKeyEvents()
{
    connect(btnScreenshot, &QToolButton::clicked, this, &TFrameChild::btnScreenshotClick);
    connect(WVBrowser1, &TWVBrowser::CapturePreviewCompleted, this,
            &TFrameChild::WVBrowser1CapturePreviewCompleted);
    connect(WVBrowser1, &TWVBrowser::PrintToPdfCompleted, this,
            &TFrameChild::WVBrowser1PrintToPdfCompleted);
    connect(WVBrowser1, &TWVBrowser::RetrieveHTMLCompleted, this,
            &TFrameChild::WVBrowser1RetrieveHTMLCompleted);
    connect(WVBrowser1, &TWVBrowser::RetrieveTextCompleted, this,
            &TFrameChild::WVBrowser1RetrieveTextCompleted);
    connect(WVBrowser1, &TWVBrowser::RetrieveMHTMLCompleted, this,
            &TFrameChild::WVBrowser1RetrieveMHTMLCompleted);
    connect(WVBrowser1, &TWVBrowser::ContainsFullScreenElementChanged, this,
            &TFrameChild::WVBrowser1ContainsFullScreenElementChanged);
    connect(WVBrowser1, &TWVBrowser::AcceleratorKeyPressed, this,
            &TFrameChild::WVBrowser1AcceleratorKeyPressed);
}

// ---- Take Snapshot --------------------------------------------------------------

void TFrameChild::btnScreenshotClick()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    prepare(SaveDialog1, SaveFileNames::SNAPSHOT);
    if (!SaveDialog1.Execute(this, proposedNow(SaveFileNames::SNAPSHOT)) || !self)
        return;
    // A snapshot still being written loses its file: closing it here keeps
    // two captures from writing into one file.
    FFileStream.reset();
    m_snapshotCapture = 0;
    auto file = std::make_unique<QFile>(SaveDialog1.FileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        showMessage(QStringLiteral("Cannot create file \"%1\". %2")
                        .arg(SaveDialog1.FileName, file->errorString()),
                    MessageKind::Error, this);
        return;
    }
    FFileStream = std::move(file);
    m_snapshotCapture = WVBrowser1->CapturePreview(FFileStream.get());
}

void TFrameChild::WVBrowser1CapturePreviewCompleted(qint64 captureId, bool success)
{
    // The completion of a capture whose file was already given up for a
    // newer snapshot leaves the newer one alone.
    if (captureId != m_snapshotCapture)
        return;
    m_snapshotCapture = 0;
    FFileStream.reset();
    if (!success)
        showMessage(QStringLiteral("There was an error taking the screen snapshot"),
                    MessageKind::Plain, this);
}

// ---- Print and Print to PDF ---------------------------------------------------------

void TFrameChild::Print1Click()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(WVBrowser1->PrintSettings.HeaderTitle);
    if (!prompter().printerSetup(this, printer.get()) || !self)
        return;
    WVBrowser1->Print(std::move(printer));
}

void TFrameChild::PrinttoPDF1Click()
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    prepare(SaveDialog1, SaveFileNames::PDF);
    if (!SaveDialog1.Execute(this, proposedNow(SaveFileNames::PDF)) || !self)
        return;
    WVBrowser1->PrintToPdf(SaveDialog1.FileName);
}

void TFrameChild::WVBrowser1PrintToPdfCompleted(bool success)
{
    if (success)
        showMessage(QStringLiteral("PDF was created successfully."), MessageKind::Information,
                    this);
    else
        showMessage(QStringLiteral("PDF could not be created."), MessageKind::Error, this);
}

// ---- Save To File -------------------------------------------------------------------

void TFrameChild::SaveToFile1Click()
{
    saveFile();
}

void TFrameChild::saveFile()
{
    prepare(SaveDialog1, SaveFileNames::PAGE);
    if (!SaveDialog1.Execute(this, proposedNow(SaveFileNames::PAGE)))
        return;
    // The selected filter decides what is saved, whatever the name's extension.
    switch (SaveDialog1.FilterIndex) {
    case TextFilter: WVBrowser1->RetrieveText(); break;
    case MhtmlFilter: WVBrowser1->RetrieveMHTML(); break;
    default: WVBrowser1->RetrieveHTML(); break;
    }
}

void TFrameChild::WVBrowser1RetrieveHTMLCompleted(bool success, const QString &html)
{
    if (success)
        SaveAsTextFile(SaveDialog1.FileName, html);
    else
        Q_EMIT saveFileFinished(false);
}

void TFrameChild::WVBrowser1RetrieveTextCompleted(bool success, const QString &text)
{
    if (success)
        SaveAsTextFile(SaveDialog1.FileName, text);
    else
        Q_EMIT saveFileFinished(false);
}

void TFrameChild::WVBrowser1RetrieveMHTMLCompleted(bool success, const QString &mhtml)
{
    if (success)
        SaveAsTextFile(SaveDialog1.FileName, mhtml);
    else
        Q_EMIT saveFileFinished(false);
}

void TFrameChild::SaveAsTextFile(const QString &fileName, const QString &contents)
{
    if (fileName.isEmpty()) {
        Q_EMIT saveFileFinished(false);
        return;
    }
    QString error;
    const bool written =
        writeFileAtomically(fileName, TextFileLines::crlfText(contents), &error);
    if (!written) {
        qWarning().noquote() << QStringLiteral("TarvoloForm.SaveAsTextFile error: ") + error;
        showMessage(QStringLiteral("The page could not be saved to \"%1\".\n%2").arg(fileName, error),
                    MessageKind::Error, this);
    }
    Q_EMIT saveFileFinished(written);
}
