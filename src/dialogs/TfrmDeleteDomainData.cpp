/*
 * A dialog for deleting all stored data of one origin, typed into a single line box. The box is
 * filled once, at construction, with the origin of MakerSite's base address, so whatever the user
 * leaves in it is still there the next time the dialog is shown. The Delete button, or Return or
 * Enter in the box, passes the box's text to clearDataForOrigin together with the browser of the
 * main window's active tab and a callback. The dialog then closes without waiting for the result.
 * The callback reports only success.
 */
#include "dialogs/TfrmDeleteDomainData.h"

#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/AdBlockWindowParts.h"
#include "engine/BrowsingData.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "platform/Prompt.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>

// Reset to null by the destructor when it points at the instance being destroyed, so it never
// points at a deleted dialog.
TfrmDeleteDomainData *frmDeleteDomainData = nullptr;

using namespace AdBlockWindowParts;

// Runs as the completion callback of clearDataForOrigin; a false result shows nothing.
void originDataClearCompleted(bool ok)
{
    if (ok)
        showMessage(QStringLiteral("Origin Data Cleared Successfully."));
}

TfrmDeleteDomainData::TfrmDeleteDomainData(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeleteDomainData"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Delete Data for Domain"));
    setFixedSize(583, 151);

    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(QGuiApplication::palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    CyPanel1->setGeometry(rect());
    // Mouse events pass through the panel to the dialog, so the panel only paints the background.
    CyPanel1->setAttribute(Qt::WA_TransparentForMouseEvents);

    grpDomain = frame(CyPanel1, "grpDomain",
                      QStringLiteral("Delete Domain Data {https://www.example.com} "), QRect(16, 19, 553, 73));
    // A child of the dialog rather than of the panel; it is created after the panel, so it is
    // stacked above it.
    edtDomain = new QLineEdit(this);
    edtDomain->setObjectName(QStringLiteral("edtDomain"));
    edtDomain->setFont(buttonFont());
    edtDomain->setGeometry(32, 48, 497, 27);
    // Set only here, never in FormShow, which is why typed text survives from one showing to the
    // next.
    edtDomain->setText(originOf(MakerSite::baseUrl()));
    // Lets eventFilter catch Return and Enter before the dialog does.
    edtDomain->installEventFilter(this);
    // Placed flush against the box: 32 + 497 = 529, at the same height of 27.
    btnClear = button(this, "btnClear", QStringLiteral("X"), QRect(529, 48, 27, 27));
    btnClear->setFont(makeFont(QStringLiteral("Calibri"), 16, true));

    btnDelete = button(this, "btnDelete", QStringLiteral("Delete"), QRect(16, 104, 89, 34));
    btnPaste = button(this, "btnPaste", QStringLiteral("Paste"), QRect(248, 104, 89, 34));
    btnClose = button(this, "btnClose", QStringLiteral("Cancel"), QRect(494, 104, 75, 34));

    connect(btnClear, &QToolButton::clicked, this, &TfrmDeleteDomainData::btnClearClick);
    connect(btnPaste, &QToolButton::clicked, this, &TfrmDeleteDomainData::btnPasteClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmDeleteDomainData::btnDeleteClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmDeleteDomainData::btnCloseClick);
}

TfrmDeleteDomainData::~TfrmDeleteDomainData()
{
    if (frmDeleteDomainData == this)
        frmDeleteDomainData = nullptr;
}

void TfrmDeleteDomainData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events sent by the window system, such as a restore from minimized, neither re-centre
    // the dialog nor move the focus.
    if (event->spontaneous())
        return;
    centreOnMainWindow(this);
    FormShow();
}

bool TfrmDeleteDomainData::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtDomain && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnDeleteClick();
            return true; // not the dialog's default button as well
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDeleteDomainData::FormShow()
{
    if (edtDomain->isEnabled())
        edtDomain->setFocus();
}

void TfrmDeleteDomainData::btnClearClick()
{
    edtDomain->clear();
    edtDomain->setFocus();
}

void TfrmDeleteDomainData::btnPasteClick()
{
    // Selecting all first makes the clipboard text replace the whole box instead of being inserted
    // at the cursor.
    edtDomain->selectAll();
    edtDomain->paste();
}

void TfrmDeleteDomainData::btnDeleteClick()
{
    const QString origin = edtDomain->text();
    // An empty box does nothing and leaves the dialog open; text that is only spaces is not
    // trimmed and goes through.
    if (origin.isEmpty())
        return;
    // With no main window or active tab, a null browser is passed on as it is.
    TBrowserTab *tab = frmParent ? frmParent->activeTab() : nullptr;
    clearDataForOrigin(tab ? tab->FBrowser : nullptr, origin, [](bool ok) { originDataClearCompleted(ok); });
    // Closes at once; any success message arrives later, through the callback.
    close();
}

void TfrmDeleteDomainData::btnCloseClick()
{
    close();
}
