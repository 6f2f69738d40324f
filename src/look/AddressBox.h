#pragma once

#include <QLineEdit>

// The address box: borderless, its selection visible while unfocused.
class TAddressBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TAddressBox(QWidget *parent = nullptr);
};
