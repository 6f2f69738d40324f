#include "blocking/UnitUpperCase.h"

#include <QChar>

#include <array>

namespace {

std::array<char16_t, 0x10000> buildTable()
{
    std::array<char16_t, 0x10000> table{};
    for (char32_t unit = 0; unit < 0x10000; ++unit)
        table[unit] = QChar::toUpper(char16_t(unit));
    return table;
}

} // namespace

const char16_t *unitUpperCaseTable()
{
    static const std::array<char16_t, 0x10000> table = buildTable();
    return table.data();
}

QString upperCaseUnits(QStringView text)
{
    const char16_t *table = unitUpperCaseTable();
    QString result(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = table[in[i]];
    return result;
}
