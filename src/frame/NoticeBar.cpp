/*
 * Lays out the notice bar as one row: the label, a stretch, and the close button at the right end.
 * addButton puts each new button between the label and the stretch, and paintEvent draws the
 * gradient with a darker line along the bottom before the frame paints.
 */
#include "frame/NoticeBar.h"

#include "look/DrawGradient.h"
#include "look/GradientButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

NoticeBar::NoticeBar(const QString &objectName, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    // The 3-pixel top and bottom margins leave 30 pixels, enough for the 28-pixel buttons.
    setFixedHeight(36);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(10, 3, 6, 3);
    m_row->setSpacing(8);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblNotice"));
    m_label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Calibri"));
    font.setPixelSize(15);
    m_label->setFont(font);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    m_label->setPalette(pal);
    m_row->addWidget(m_label);
    m_row->addStretch(1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("btnNoticeClose"));
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setAutoRaise(true);
    m_row->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &NoticeBar::closeClicked);
}

void NoticeBar::setText(const QString &text)
{
    m_label->setText(text);
}

QString NoticeBar::text() const
{
    return m_label->text();
}

GradientButton *NoticeBar::addButton(const QString &objectName, const QString &caption)
{
    auto *button = new GradientButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setGradient(Qt::white, QColor(0xC0, 0xC0, 0xC0));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(28);
    button->setMinimumWidth(80);
    // After the text, in the order added, before the stretch.
    m_row->insertWidget(1 + m_buttons++, button);
    return button;
}

void NoticeBar::dismiss()
{
    hide();
    // Deleting later lets dismiss be called from a slot connected to the bar's own signals.
    deleteLater();
}

void NoticeBar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The tool windows' gradient: the button face down to silver.
    drawVerticalGradient(painter, rect(), QApplication::palette().color(QPalette::Button),
                         QColor(0xC0, 0xC0, 0xC0));
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    // The line sits on the last pixel row, across the full width.
    painter.drawLine(0, height() - 1, width(), height() - 1);
    QFrame::paintEvent(event);
}
