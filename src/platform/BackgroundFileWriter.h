#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Writes successive versions of one file on a thread of its own, each as a
// whole (writeFileAtomically), so a disk busy with other writes never holds
// the caller while the file is flushed. Only the newest version matters: one
// that has not started when a newer one arrives is skipped.
class BackgroundFileWriter
{
public:
    // `onError` runs on the writer's thread with the system's text.
    using ErrorHandler = std::function<void(const QString &error)>;

    explicit BackgroundFileWriter(QString path, ErrorHandler onError = {});
    // Writes the version still waiting, then stops.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter &) = delete;
    BackgroundFileWriter &operator=(const BackgroundFileWriter &) = delete;

    void write(QByteArray data);
    // Drops the waiting version, lets a running write end and removes the
    // file; later writes are ignored.
    void removeFile();
    // Returns once every version handed over so far is on disk (or failed).
    void waitUntilWritten();

private:
    void run();

    const QString m_path;
    const ErrorHandler m_onError;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<QByteArray> m_pending;
    bool m_writing = false;
    bool m_removed = false;
    bool m_stopping = false;
    std::thread m_thread;
};
