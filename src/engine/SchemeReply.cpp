#include "engine/SchemeReply.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

void replyWith(QWebEngineUrlRequestJob *job, const QByteArray &contentType,
               const std::optional<QByteArray> &body)
{
    if (!body) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer and frees it with itself.
    auto *buffer = new QBuffer(job);
    buffer->setData(*body);
    job->reply(contentType, buffer);
}
