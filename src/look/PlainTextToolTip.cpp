/*
 * Escapes text that Qt would take for rich text, and keeps its spacing with white-space:pre.
 */
#include "look/PlainTextToolTip.h"

#include <QTextDocument>

QString plainTextToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}
