#include "platform/BackgroundFileWriter.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

BackgroundFileWriter::BackgroundFileWriter(QString path, ErrorHandler onError)
    : m_path(std::move(path))
    , m_onError(std::move(onError))
    , m_thread([this] { run(); })
{
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BackgroundFileWriter::write(QByteArray data)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_removed)
            return;
        m_pending = std::move(data);
    }
    m_changed.notify_all();
}

void BackgroundFileWriter::removeFile()
{
    std::unique_lock lock(m_mutex);
    m_removed = true;
    m_pending.reset();
    m_changed.wait(lock, [this] { return !m_writing; });
    QFile::remove(m_path);
}

void BackgroundFileWriter::waitUntilWritten()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_writing; });
}

void BackgroundFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return;
        const QByteArray data = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QString error;
        const bool written = writeFileAtomically(m_path, data, &error);
        if (!written && m_onError)
            m_onError(error);
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}
