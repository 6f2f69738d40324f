#pragma once

#include <QByteArray>

#include <optional>

class QWebEngineUrlRequestJob;

// Answers a request of one of the browser's own schemes with `body`, or with
// "not found" when there is none.
void replyWith(QWebEngineUrlRequestJob *job, const QByteArray &contentType,
               const std::optional<QByteArray> &body);
