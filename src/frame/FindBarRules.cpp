#include "frame/FindBarRules.h"

namespace FindBarRules {

QString matchCountText(const QString &searched, int activeMatch, int numberOfMatches)
{
    if (searched.isEmpty())
        return QString();
    if (numberOfMatches <= 0)
        return QStringLiteral("No matches");
    return QStringLiteral("%1 of %2").arg(activeMatch).arg(numberOfMatches);
}

FindKey findKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool otherModifier =
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        if (otherModifier)
            return FindKey::None;
        return shift ? FindKey::Previous : FindKey::Next;
    case Qt::Key_Escape:
        return FindKey::Close;
    default:
        return FindKey::None;
    }
}

} // namespace FindBarRules
