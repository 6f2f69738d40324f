#include "frame/FilterResultsPanel.h"

#include "look/OwnerDrawRows.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How often the counter and the list catch up with the requests of a
// loading page.
constexpr int kFilterDisplayIntervalMs = 50;
constexpr int kHideButtonFromRight = 100;

QListWidget *makeList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("lstAdUrls"));
    list->setSortingEnabled(false);
    QFont listFont(QStringLiteral("Calibri"));
    listFont.setPixelSize(16);
    list->setFont(listFont);
    list->setContextMenuPolicy(Qt::NoContextMenu);
    installOwnerDrawRows(list, TOwnerDrawRowDelegate::Kind::AdUrls, 24);
    return list;
}

QWidget *makeButtonStrip(QWidget *parent)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("Panel5"));
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE));
    strip->setPalette(pal);
    strip->setFixedHeight(58);
    return strip;
}

QPushButton *makeButton(const QString &caption, const char *name, int x, QWidget *strip)
{
    auto *button = new QPushButton(caption, strip);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 12, 90, 34);
    return button;
}

} // namespace

FilterResultsPanel::FilterResultsPanel(QAbstractButton *counter, QWidget *parent)
    : QWidget(parent)
    , lstAdUrls(makeList(this))
    , Panel5(makeButtonStrip(this))
    // "Clear List" sits left; "Hide" is placed from the right on every resize.
    , btnClearList(makeButton(QStringLiteral("Clear List"), "btnClearList", 8, Panel5))
    , btnHide(makeButton(QStringLiteral("Hide"), "btnHide", 315 - kHideButtonFromRight, Panel5))
    , m_counter(counter)
{
    setObjectName(QStringLiteral("pnlAdList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(lstAdUrls, 1);
    layout->addWidget(Panel5);
    connect(btnClearList, &QPushButton::clicked, this, &FilterResultsPanel::clearList);
}

void FilterResultsPanel::countRefused()
{
    ++m_refusedNotShown;
    scheduleFilterResults();
}

void FilterResultsPanel::listPassed(const QString &url)
{
    m_passedNotShown.append(url);
    scheduleFilterResults();
}

// A loading page brings requests by the hundred. Relaying out the tool bar
// and the list for each of them would cost more than judging the request, so
// the counter and the list catch up once per interval. Everything that
// changes them otherwise shows the pending results first, which leaves them
// exactly as if each request had been shown at once.
void FilterResultsPanel::scheduleFilterResults()
{
    if (!m_catchUp) {
        m_catchUp = new QTimer(this);
        m_catchUp->setSingleShot(true);
        m_catchUp->setInterval(kFilterDisplayIntervalMs);
        connect(m_catchUp, &QTimer::timeout, this, &FilterResultsPanel::showFilterResults);
    }
    if (!m_catchUp->isActive())
        m_catchUp->start();
}

void FilterResultsPanel::showFilterResults()
{
    if (m_refusedNotShown > 0) {
        const QString caption = m_counter->text();
        if (!caption.isEmpty())
            m_counter->setText(QString::number(caption.toLongLong() + m_refusedNotShown));
        m_refusedNotShown = 0;
    }
    if (!m_passedNotShown.isEmpty()) {
        lstAdUrls->addItems(m_passedNotShown);
        m_passedNotShown.clear();
    }
}

void FilterResultsPanel::restartCounter(bool counting)
{
    showFilterResults();
    m_counter->setText(counting ? QStringLiteral("0") : QString());
}

void FilterResultsPanel::clearList()
{
    showFilterResults();
    lstAdUrls->clear();
}

void FilterResultsPanel::hideAndClear()
{
    clearList();
    hide();
}

void FilterResultsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    btnHide->move(width() - kHideButtonFromRight, btnHide->y());
    if (btnHide->isVisible() && btnHide->isEnabled())
        btnHide->setFocus();
}
