#pragma once

#include "frame/SaveDialog.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <memory>

class QWidget;
class TWVBrowser;

// Putting a tab's page into a file or onto paper: Take Snapshot, Print, Print
// to PDF and Save To File. The file dialogs and messages belong to the frame
// given as `owner`.
class PageOutput : public QObject
{
    Q_OBJECT
public:
    PageOutput(TWVBrowser *browser, QWidget *owner);

    void takeSnapshot();
    void print();
    void printToPdf();
    void saveFile();
    // The file a snapshot is being written into; none once it is complete.
    QFile *snapshotFile() const { return FFileStream.get(); }
    // Writes the text line by line with CR LF ends, as UTF-8; a failed write
    // is shown to the user.
    void SaveAsTextFile(const QString &fileName, const QString &contents);

Q_SIGNALS:
    // After a page's content has been written (or not) by Save To File.
    void saveFileFinished(bool written);

private:
    void capturePreviewCompleted(qint64 captureId, bool success);
    void printToPdfCompleted(bool success);
    void pageContentRetrieved(bool success, const QString &content);

    TWVBrowser *m_browser;
    QWidget *m_owner;
    TSaveDialog SaveDialog1;
    std::unique_ptr<QFile> FFileStream;
    qint64 m_snapshotCapture = 0; // the capture writing into FFileStream
};
