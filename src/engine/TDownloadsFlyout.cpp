/*
 * Builds the downloads flyout, a frameless tool window kept at the host view's top right, with
 * rows that mirror TWVDownloads::downloads(). refresh is the one path from the download list to
 * the widgets. It makes rows through rowFor on an id's first sight, updates texts and bars,
 * deletes rows no longer listed, and runs the timer only while a download runs and the flyout
 * shows. The changed signal, the timer and open all call refresh, and event filters on the host
 * and its window keep the flyout placed or hide it.
 */
#include "engine/TDownloadsFlyout.h"

#include "engine/TWVDownloads.h"
#include "platform/Launcher.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

using DownloadProgress::State;

// One download's widgets, its speed meter and the path the buttons open. The struct is owned
// through m_rows, while its widgets belong to the flyout through row->widget.
struct TDownloadsFlyout::Row
{
    QWidget *widget = nullptr;
    QLabel *name = nullptr;
    QProgressBar *bar = nullptr;
    QLabel *status = nullptr;
    QPushButton *openFile = nullptr;
    QPushButton *openFolder = nullptr;
    DownloadProgress::SpeedMeter speed;
    QString path;
};

namespace {

void openWithDesktop(const QString &path)
{
    // The desktop's opener takes the path as one argument; no shell is involved.
    launchDetached(QStringLiteral("xdg-open"), {path});
}

} // namespace

// A window of its own, floating over the view: painting it leaves the
// browser window, which composes the page with the graphics stack, untouched.
TDownloadsFlyout::TDownloadsFlyout(TWVDownloads *downloads, QWidget *host)
    : QFrame(host, Qt::Tool | Qt::FramelessWindowHint)
    , m_downloads(downloads)
    , m_timer(new QTimer(this))
    , m_clock(new QElapsedTimer)
{
    setObjectName(QStringLiteral("downloadsFlyout"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#downloadsFlyout{background:#FAFAFA;border:1px solid #A0A0A0}"));
    setFixedWidth(420);
    // Showing the flyout leaves keyboard focus in the browser window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_clock->start();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("<b>Downloads</b>"), this);
    auto *close = new QPushButton(QStringLiteral("\u2715"), this);
    close->setObjectName(QStringLiteral("btnCloseFlyout"));
    close->setFlat(true);
    close->setFixedSize(24, 24);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    head->addWidget(title, 1);
    head->addWidget(close);
    layout->addLayout(head);
    m_empty = new QLabel(QStringLiteral("No downloads"), this);
    layout->addWidget(m_empty);
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    layout->addLayout(m_list);

    m_timer->setInterval(REFRESH_MS);
    connect(m_timer, &QTimer::timeout, this, &TDownloadsFlyout::refresh);
    if (m_downloads)
        connect(m_downloads, &TWVDownloads::changed, this, [this] {
            if (isVisible())
                refresh();
        });
    // Both the view and its window are watched, since moving the window moves the view on screen
    // without giving the view a Move event.
    host->installEventFilter(this);
    host->window()->installEventFilter(this);
    hide();
}

TDownloadsFlyout::~TDownloadsFlyout()
{
    // The Row structs are plain allocations; their widgets are children of this frame and go with
    // it.
    qDeleteAll(m_rows);
    delete m_clock;
}

void TDownloadsFlyout::open()
{
    show();
    raise();
    // refresh runs after show because it starts the timer only for a visible flyout. place follows
    // because refresh places the flyout only when rows came or went.
    refresh();
    place();
}

bool TDownloadsFlyout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (isVisible())
            place();
        break;
    case QEvent::Hide:
        // The view's tab went to the background, or the window was minimised.
        if (watched == parent())
            hide();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void TDownloadsFlyout::place()
{
    auto *host = parentWidget();
    if (!host)
        return;
    adjustSize();
    // The top right corner of the view, just under the tool bar.
    move(host->mapToGlobal(QPoint(qMax(0, host->width() - width() - 8), 0)));
}

TDownloadsFlyout::Row *TDownloadsFlyout::rowFor(quint32 id)
{
    if (Row *row = m_rows.value(id))
        return row;
    auto *row = new Row;
    row->widget = new QWidget(this);
    auto *grid = new QVBoxLayout(row->widget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    // File names come from the server: shown as written, never as markup.
    row->name = new QLabel(row->widget);
    row->name->setTextFormat(Qt::PlainText);
    row->bar = new QProgressBar(row->widget);
    row->bar->setTextVisible(false);
    row->bar->setFixedHeight(8);
    // Drawn plainly: the platform style animates running bars at the screen's
    // rate, and every frame of it recomposes the whole window over the page.
    row->bar->setStyleSheet(QStringLiteral(
        "QProgressBar{border:1px solid #B0B0B0;border-radius:3px;background:#E6E6E6}"
        "QProgressBar::chunk{background:#3C8DDE;border-radius:2px}"));
    row->status = new QLabel(row->widget);
    row->status->setTextFormat(Qt::PlainText);
    row->status->setObjectName(QStringLiteral("downloadStatus"));
    auto *buttons = new QHBoxLayout;
    row->openFile = new QPushButton(QStringLiteral("Open file"), row->widget);
    row->openFile->setObjectName(QStringLiteral("btnOpenFile"));
    row->openFolder = new QPushButton(QStringLiteral("Show in folder"), row->widget);
    row->openFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    buttons->addWidget(row->openFile);
    buttons->addWidget(row->openFolder);
    buttons->addStretch(1);
    grid->addWidget(row->name);
    grid->addWidget(row->bar);
    grid->addWidget(row->status);
    grid->addLayout(buttons);
    connect(row->openFile, &QPushButton::clicked, this, [row] { openWithDesktop(row->path); });
    connect(row->openFolder, &QPushButton::clicked, this,
            [row] { openWithDesktop(QFileInfo(row->path).absolutePath()); });
    // New rows go to the top of the list, so the row that appeared last is shown first.
    m_list->insertWidget(0, row->widget);
    m_rows.insert(id, row);
    return row;
}

void TDownloadsFlyout::refresh()
{
    if (!m_downloads)
        return;
    const QList<TWVDownloads::Info> all = m_downloads->downloads();
    bool running = false;
    const qsizetype rowsBefore = m_rows.size();
    bool rowsChanged = false;
    QSet<quint32> shown;
    for (const TWVDownloads::Info &d : all) {
        // At most MAX_ROWS downloads are shown. Those after them get no row, and any row they had
        // is deleted below.
        if (shown.size() >= MAX_ROWS)
            break;
        shown.insert(d.id);
        Row *row = rowFor(d.id);
        row->path = d.path;
        row->speed.sample(m_clock->elapsed(), d.received);
        const bool inProgress = d.state == State::InProgress;
        running = running || inProgress;
        row->name->setText(d.fileName);
        const int pct = d.state == State::Completed ? 100 : DownloadProgress::percent(d.received, d.total);
        // A negative percent while running sets the range 0 to 0, which QProgressBar draws as
        // busy. Otherwise the range is 0 to 100, with a negative percent shown as 0.
        row->bar->setRange(0, pct < 0 && inProgress ? 0 : 100);
        row->bar->setValue(qMax(pct, 0));
        // The measured speed is passed only while the download runs; any other state gets zero.
        row->status->setText(DownloadProgress::statusLine(
            d.state, d.received, d.total, inProgress ? row->speed.bytesPerSecond() : 0, d.failure));
        row->openFile->setEnabled(d.state == State::Completed);
        row->openFolder->setEnabled(d.state != State::Cancelled);
    }
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (shown.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value()->widget;
        delete it.value();
        it = m_rows.erase(it);
        rowsChanged = true;
    }
    // A row added also changes the count, which the deletions above do not record.
    rowsChanged = rowsChanged || m_rows.size() != rowsBefore;
    m_empty->setVisible(m_rows.isEmpty());
    // The timer runs only while a download is in progress and the flyout shows. Otherwise updates
    // wait for changed or open.
    if (running && isVisible()) {
        if (!m_timer->isActive())
            m_timer->start();
    } else {
        m_timer->stop();
    }
    // The texts change in place; only a row coming or going changes the
    // flyout's size, so only then is it laid out and placed again.
    if (isVisible() && rowsChanged)
        place();
}
