// What the tab shows for its page (caption and picture), what the address
// box shows for special pages, and the link under the pointer in the main
// window's caption.
#include "frame/TFrameChild.h"

#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "frame/AddressSuggester.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVWindowParent.h"
#include "pagerules/TitleRules.h"
#include "look/AddressBox.h"
#include "look/PlainTextToolTip.h"
#include "platform/EventLoop.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

namespace {

const QString MAIN_CAPTION = QStringLiteral("Tarvolo - Vantor Class | Created by Ombrix Office");
constexpr int TAB_PICTURE_SIZE = 24;

} // namespace

void TFrameChild::raiseTitle(const QString &caption)
{
    if (OnBrowserTitleChange)
        OnBrowserTitleChange(this, caption);
}

void TFrameChild::raiseFavicon(int index)
{
    if (OnBrowserFaviconChange)
        OnBrowserFaviconChange(this, index);
}

void TFrameChild::changeVurdle()
{
    // What the user was typing gives way to the page's address.
    if (m_suggester)
        m_suggester->stopEditing();
    edtAddress->setText(TitleRules::addressBoxText(WVBrowser1->Source()));
}

void TFrameChild::setFavicon()
{
    const TitleRules::FaviconChoice choice = TitleRules::chooseFavicon(edtAddress->text());
    if (choice.caption)
        raiseTitle(*choice.caption);
    // The page's own icon answers later and then replaces the generic picture.
    if (choice.usePageIcon)
        WVBrowser1->GetFavicon();
    raiseFavicon(int(choice.picture));
}

void TFrameChild::WVBrowser1DocumentTitleChanged(const QString &title)
{
    isContextMenuEnabled = false;
    imgComplete->setToolTip(plainTextToolTip(title));
    raiseTitle(TitleRules::getTitleText(title));
    if (!frmParent)
        return;
    const TBrowserTab *active = frmParent->activeTab();
    if (active && active->isVisible() && WVWindowParent1->CanFocus())
        focusBrowser();
}

void TFrameChild::WVBrowser1FaviconChanged()
{
    setFavicon();
}

void TFrameChild::WVBrowser1GetFaviconCompleted(bool ok, const QByteArray &png)
{
    QPointer<TFrameChild> self(this);
    dispatchPendingMessages();
    if (!self || !frmParent)
        return;
    // A closing browser or tab takes no new pictures.
    if (frmParent->appExit || frmParent->tabExit)
        return;
    if (!ok) {
        raiseFavicon(0);
        return;
    }
    if (png.isEmpty())
        return;
    QImage picture;
    // What cannot be read as a PNG leaves the tab with the picture it has.
    if (!picture.loadFromData(png, "PNG") || picture.isNull())
        return;
    QImage bitmap(picture.size(), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        QPainter p(&bitmap);
        p.drawImage(0, 0, picture);
    }
    const QImage scaled = bitmap.scaled(TAB_PICTURE_SIZE, TAB_PICTURE_SIZE, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    frmParent->ImageList1.append(QIcon(QPixmap::fromImage(scaled)));
    raiseFavicon(int(frmParent->ImageList1.size()) - 1);
    dispatchPendingMessages();
}

void TFrameChild::WVBrowser1StatusBarTextChanged(const QString &text)
{
    if (frmParent)
        frmParent->setWindowTitle(text.isEmpty() ? MAIN_CAPTION : text);
}
