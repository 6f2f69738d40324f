#include "look/FontSubstitutes.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace {

bool hasFamily(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

} // namespace

void installFontSubstitutes()
{
    if (!hasFamily(QStringLiteral("Tahoma"))) {
        for (const QString &file : WINE_TAHOMA_FILES)
            if (QFile::exists(file))
                QFontDatabase::addApplicationFont(file);
    }
    const QString carlito = QStringLiteral("Carlito");
    if (!hasFamily(carlito))
        return;
    for (const QString &family : {QStringLiteral("Calibri"), QStringLiteral("Calibri Light")})
        if (!hasFamily(family))
            QFont::insertSubstitution(family, carlito);
}
