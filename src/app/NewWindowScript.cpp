#include "app/NewWindowScript.h"

#include <QJsonArray>
#include <QJsonDocument>

QString jsonStringLiteral(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // "[" + literal + "]"
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString newWindowScript(const QString &address)
{
    return QStringLiteral("var hgt=window.screen.height - 165;var wdt=(window.screen.width/2)-608;window.open(")
           + jsonStringLiteral(address)
           + QStringLiteral(",\"_blank\",\"toolbar=yes,scrollbars=yes,resizable=yes,top=40,left=\"+wdt+\",width=1200,height=\"+hgt)");
}
