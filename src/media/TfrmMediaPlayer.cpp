#include "media/TfrmMediaPlayer.h"

#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "app/ToolWindows.h"
#include "dialogs/AdBlockWindowParts.h"
#include "engine/TWVBrowser.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "media/MediaListBox.h"
#include "media/MediaPlayList.h"
#include "media/MediaReorder.h"
#include "media/MediaShuffle.h"
#include "media/PlayVideo.h"
#include "media/TfrmAddMediaLink.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"
#include "platform/KeepAlive.h"

#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>

TfrmMediaPlayer *frmMediaPlayer = nullptr;

using namespace AdBlockWindowParts;

namespace {

const QString ADD_MEDIA_TITLE = QStringLiteral("Add Media");
const QString ADD_MEDIA_FILTER = QStringLiteral(
    "All Media Files (*.mp3 *.mp4 *.mkv *.ogg *.webm);;MP3 Media Files (*.mp3);;"
    "MP4 Media Files (*.mp4);;MKV Media Files (*.mkv);;OGG Media Files (*.ogg);;"
    "Webm Media Files (*.webm)");
const QString SAVE_LIST_TITLE = QStringLiteral("Save Media-Player List");
const QString OPEN_LIST_TITLE = QStringLiteral("Open Media-Player List");
const QString LIST_FILTER = QStringLiteral("Text File (*.txt)");
const QString LIST_FILE_NAME = QStringLiteral("OmbrixMediaPlayer.txt");

const QColor SILVER(0xC0, 0xC0, 0xC0);
const QColor GREY(0x80, 0x80, 0x80);

// Rows are added and removed without a repaint for each one.
class UpdateBracket
{
public:
    explicit UpdateBracket(QWidget *w) : m_widget(w) { m_widget->setUpdatesEnabled(false); }
    ~UpdateBracket()
    {
        if (m_widget)
            m_widget->setUpdatesEnabled(true);
    }

private:
    QPointer<QWidget> m_widget;
};

} // namespace

TfrmMediaPlayer::TfrmMediaPlayer(QWidget *parent)
    : QDialog(parent)
    , m_random(quint32(QDateTime::currentMSecsSinceEpoch()))
{
    setObjectName(QStringLiteral("frmMediaPlayer"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Ombrix Media-Player"));
    setFixedSize(896, 500);
    buildControls();
}

TfrmMediaPlayer::~TfrmMediaPlayer()
{
    if (frmMediaPlayer == this)
        frmMediaPlayer = nullptr;
}

void TfrmMediaPlayer::buildControls()
{
    pnlBackground = new GradientPanel(this);
    pnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    pnlBackground->setGeometry(rect());

    grpURLs = frame(pnlBackground, "grpURLs", QStringLiteral("Media-Player"), QRect(8, 8, 881, 433));

    btnClearAll = button(pnlBackground, "btnClearAll", QStringLiteral("Clear All"), QRect(16, 32, 105, 34));
    btnClear = button(pnlBackground, "btnClear", QStringLiteral("Remove"), QRect(141, 32, 105, 34));
    btnRandom = button(pnlBackground, "btnRandom", QStringLiteral("Randomize Playlist"),
                       QRect(268, 32, 157, 34));
    btnAddMediaLink = button(pnlBackground, "btnAddMediaLink", QStringLiteral("Add Media Link"),
                             QRect(600, 32, 145, 34));
    btnAddMedia = button(pnlBackground, "btnAddMedia", QStringLiteral("Add Media"), QRect(768, 32, 113, 34));

    lstMedia = new MediaListBox(pnlBackground);
    lstMedia->setObjectName(QStringLiteral("lstMedia"));
    lstMedia->setFont(buttonFont());
    lstMedia->setGeometry(16, 72, 865, 361);
    lstMedia->onDrop = [this](int target) { lstMediaDragDrop(target); };

    btnSave = button(pnlBackground, "btnSave", QStringLiteral("Save To File..."), QRect(16, 453, 129, 34));
    btnOpenFile = button(pnlBackground, "btnOpenFile", QStringLiteral("Open File..."), QRect(164, 453, 129, 34));
    btnPlay = button(pnlBackground, "btnPlay", QStringLiteral("Play"), QRect(421, 453, 76, 34));
    btnClose = button(pnlBackground, "btnClose", QStringLiteral("Close"), QRect(806, 453, 75, 34));

    connect(btnClearAll, &QToolButton::clicked, this, &TfrmMediaPlayer::btnClearAllClick);
    connect(btnClear, &QToolButton::clicked, this, &TfrmMediaPlayer::btnClearClick);
    connect(btnRandom, &QToolButton::clicked, this, &TfrmMediaPlayer::btnRandomClick);
    connect(btnAddMediaLink, &QToolButton::clicked, this, &TfrmMediaPlayer::btnAddMediaLinkClick);
    connect(btnAddMedia, &QToolButton::clicked, this, &TfrmMediaPlayer::btnAddMediaClick);
    connect(btnSave, &QToolButton::clicked, this, &TfrmMediaPlayer::btnSaveClick);
    connect(btnOpenFile, &QToolButton::clicked, this, &TfrmMediaPlayer::btnOpenFileClick);
    connect(btnPlay, &QToolButton::clicked, this, &TfrmMediaPlayer::btnPlayClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmMediaPlayer::btnCloseClick);
}

void TfrmMediaPlayer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    FormShow();
}

bool TfrmMediaPlayer::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TfrmMediaPlayer::keyPressEvent(QKeyEvent *event)
{
    // Escape would end the window as neither Play nor Close.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmMediaPlayer::FormShow()
{
    modalResult = false;
    const bool dark = frmParent && frmParent->FDarkMode;
    QPalette palette = lstMedia->palette();
    palette.setColor(QPalette::Base, dark ? Qt::black : Qt::white);
    palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
    lstMedia->setPalette(palette);
    if (dark)
        pnlBackground->setGradient(GREY, Qt::black);
    else
        pnlBackground->setGradient(QGuiApplication::palette().color(QPalette::Button), SILVER);
}

void TfrmMediaPlayer::FormActivate()
{
    // A fresh generator from the clock: every activation shuffles differently.
    m_random = QRandomGenerator(quint32(QDateTime::currentMSecsSinceEpoch()));
}

void TfrmMediaPlayer::selectFirstEntry()
{
    if (lstMedia->count() == 0)
        return;
    UpdateBracket bracket(lstMedia);
    lstMedia->clearSelection();
    lstMedia->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

QString TfrmMediaPlayer::downloadFolder() const
{
    TBrowserTab *tab = frmParent ? frmParent->activeTab() : nullptr;
    return tab && tab->FBrowser ? tab->FBrowser->DefaultDownloadFolderPath() : QString();
}

void TfrmMediaPlayer::btnAddMediaClick()
{
    QPointer<TfrmMediaPlayer> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    const QStringList files = prompter().openFileNames(this, ADD_MEDIA_TITLE, QString(), ADD_MEDIA_FILTER);
    if (!self)
        return;
    if (!files.isEmpty()) {
        UpdateBracket bracket(lstMedia);
        lstMedia->addItems(files);
    }
    selectFirstEntry();
}

void TfrmMediaPlayer::btnAddMediaLinkClick()
{
    QPointer<TfrmMediaPlayer> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    if (frmAddMediaLink)
        KeepAlive::exec(frmAddMediaLink);
    if (self)
        selectFirstEntry();
}

void TfrmMediaPlayer::btnClearAllClick()
{
    if (lstMedia->count() == 0)
        return;
    if (confirm(QStringLiteral("Clear media list?"), this))
        lstMedia->clear();
}

void TfrmMediaPlayer::btnClearClick()
{
    QPointer<TfrmMediaPlayer> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    if (lstMedia->currentRow() >= 0
        && confirm(QStringLiteral("Remove selected media content from list?"), this) && self) {
        UpdateBracket bracket(lstMedia);
        const QList<int> rows = lstMedia->selectedRows();
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            delete lstMedia->takeItem(*row);
    }
    if (self)
        selectFirstEntry();
}

void TfrmMediaPlayer::btnRandomClick()
{
    const QStringList entries = lstMedia->entries();
    if (entries.size() > 1) {
        QList<int> values;
        randomizer(int(entries.size()) - 1, values, m_random);
        lstMedia->setEntries(fillNewList(values, entries));
    }
    selectFirstEntry();
}

void TfrmMediaPlayer::btnSaveClick()
{
    QPointer<TfrmMediaPlayer> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    if (lstMedia->count() > 0) {
        const QString folder = downloadFolder();
        const QString proposed = folder.isEmpty() ? LIST_FILE_NAME : QDir(folder).filePath(LIST_FILE_NAME);
        const QString fileName = prompter().saveFileName(this, SAVE_LIST_TITLE, proposed, LIST_FILTER);
        if (!self)
            return;
        QString error;
        if (!fileName.isEmpty()
            && !writeMediaListFile(fileName, lstMedia->entries(), m_listEncoding, &error))
            showMessage(error, MessageKind::Error, this);
    }
    if (self)
        selectFirstEntry();
}

void TfrmMediaPlayer::btnOpenFileClick()
{
    QPointer<TfrmMediaPlayer> self(this);
    dispatchPendingMessages();
    if (!self)
        return;
    const QString fileName = prompter().openFileName(this, OPEN_LIST_TITLE, downloadFolder(), LIST_FILTER);
    if (!self)
        return;
    if (!fileName.isEmpty()) {
        // The list on screen stays as it is when the file cannot be read.
        const MediaListRead read = readMediaListFile(fileName);
        if (read.ok) {
            m_listEncoding = read.encoding;
            lstMedia->setEntries(read.entries);
        } else {
            showMessage(read.error, MessageKind::Error, this);
        }
    }
    if (self)
        selectFirstEntry();
}

void TfrmMediaPlayer::btnPlayClick()
{
    QPointer<TfrmMediaPlayer> self(this);
    dispatchPendingMessages();
    if (!self || lstMedia->count() == 0)
        return;
    modalResult = false;
    const QStringList videoPlayList = playListOf(lstMedia->entries());
    if (!buildPlayWebpage(videoPlayList, this) || !self)
        return; // the window stays open after telling why
    close();
    dispatchPendingMessages();
}

void TfrmMediaPlayer::btnCloseClick()
{
    modalResult = true;
    close();
}

void TfrmMediaPlayer::lstMediaDragDrop(int targetRow)
{
    const QStringList entries = lstMedia->entries();
    const MediaDrop drop = mediaDrop(int(entries.size()), lstMedia->selectedRows(), targetRow);
    if (drop.selectedCount == 0)
        return;
    QStringList reordered;
    reordered.reserve(entries.size());
    for (int row : drop.order)
        reordered.append(entries.at(row));
    UpdateBracket bracket(lstMedia);
    lstMedia->setEntries(reordered);
    lstMedia->setCurrentRow(drop.firstSelected, QItemSelectionModel::ClearAndSelect);
    for (int row = drop.firstSelected + 1; row < drop.firstSelected + drop.selectedCount; ++row)
        lstMedia->item(row)->setSelected(true);
}

void createMediaWindows()
{
    if (!frmMediaPlayer)
        frmMediaPlayer = new TfrmMediaPlayer;
    // Owned by the media window so it opens above the window it blocks.
    if (!frmAddMediaLink)
        frmAddMediaLink = new TfrmAddMediaLink(frmMediaPlayer);
    ToolWindows &windows = toolWindows();
    windows.mediaPlayer = frmMediaPlayer;
    windows.showMediaPlayer = [] {
        QPointer<TfrmMediaPlayer> window(frmMediaPlayer);
        if (!window)
            return false;
        KeepAlive::exec(window);
        return window && window->modalResult;
    };
}

void destroyMediaWindows()
{
    toolWindows().showMediaPlayer = nullptr;
    delete frmAddMediaLink;
    delete frmMediaPlayer;
}
