#include "look/AddressBox.h"

TAddressBox::TAddressBox(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    QFont f(QStringLiteral("Calibri Light"));
    f.setItalic(true);
    f.setPixelSize(17);
    setFont(f);
    setFixedHeight(33);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::gray);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
}
