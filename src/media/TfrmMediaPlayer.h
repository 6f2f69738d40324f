#pragma once

#include "media/MediaListFile.h"

#include <QDialog>
#include <QRandomGenerator>

class GradientButton;
class GradientPanel;
class MediaListBox;
class QGroupBox;

// "Ombrix Media-Player": collects local media files and links, lets the user
// reorder, shuffle, save and load them, and plays them through the play page
// in the active tab. Made once at start-up and shown modally from a frame.
class TfrmMediaPlayer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMediaPlayer(QWidget *parent = nullptr);
    ~TfrmMediaPlayer() override;

    GradientPanel *pnlBackground = nullptr;
    QGroupBox *grpURLs = nullptr;
    GradientButton *btnClearAll = nullptr;
    GradientButton *btnClear = nullptr;
    GradientButton *btnRandom = nullptr;
    GradientButton *btnAddMediaLink = nullptr;
    GradientButton *btnAddMedia = nullptr;
    MediaListBox *lstMedia = nullptr;
    GradientButton *btnSave = nullptr;
    GradientButton *btnOpenFile = nullptr;
    GradientButton *btnPlay = nullptr;
    GradientButton *btnClose = nullptr;

    // True only when the window was left with Close; the frame then removes
    // the tab it opened behind the window.
    bool modalResult = false;

    void FormShow();
    void FormActivate();
    void btnAddMediaClick();
    void btnAddMediaLinkClick();
    void btnClearAllClick();
    void btnClearClick();
    void btnRandomClick();
    void btnSaveClick();
    void btnOpenFileClick();
    void btnPlayClick();
    void btnCloseClick();
    void lstMediaDragDrop(int targetRow);

    // The encoding the next save uses: the one of the list file opened last.
    MediaListEncoding listEncoding() const { return m_listEncoding; }
    // The shuffle's generator, started afresh from the clock whenever the
    // window is activated; a test that starts it from a fixed value gets a
    // shuffle it can repeat.
    QRandomGenerator &random() { return m_random; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void selectFirstEntry();
    QString downloadFolder() const;

    QRandomGenerator m_random;
    MediaListEncoding m_listEncoding = MediaListEncoding::Plain;
};

extern TfrmMediaPlayer *frmMediaPlayer;

// The media list window and its add-link dialog are made once, after the main
// window, and live until the process ends; the frames reach them through
// toolWindows().
void createMediaWindows();
void destroyMediaWindows();
