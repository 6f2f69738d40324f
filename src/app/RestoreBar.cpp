#include "app/RestoreBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

RestoreBar::RestoreBar(int tabCount, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("RestoreBar"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 6, 3);
    lblRestore = new QLabel(
        QStringLiteral("Tarvolo did not close properly. Restore %1 tabs?").arg(tabCount), this);
    lblRestore->setObjectName(QStringLiteral("lblRestore"));
    btnRestore = new QPushButton(QStringLiteral("Restore"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestoreClose = new QToolButton(this);
    btnRestoreClose->setObjectName(QStringLiteral("btnRestoreClose"));
    btnRestoreClose->setText(QStringLiteral("\u2715"));
    btnRestoreClose->setAutoRaise(true);
    row->addWidget(lblRestore);
    row->addWidget(btnRestore);
    row->addStretch(1);
    row->addWidget(btnRestoreClose);
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        hide();
        deleteLater();
        Q_EMIT restoreRequested();
    });
    connect(btnRestoreClose, &QToolButton::clicked, this, [this] {
        hide();
        deleteLater();
    });
}
