// Find in page: the frame's side of the find bar.
#include "frame/TFrameChild.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/FindBar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

FindBar *TFrameChild::findBar() const
{
    return m_findBar;
}

FindBar *TFrameChild::ensureFindBar()
{
    if (m_findBar)
        return m_findBar;
    m_findBar = new FindBar(this);
    m_findBar->hide();
    if (auto *column = qobject_cast<QBoxLayout *>(layout()))
        column->addWidget(m_findBar);
    applyFindBarLook(frmParent && frmParent->FDarkMode);
    connect(m_findBar, &FindBar::searchChanged, this, [this] { searchPage(false); });
    connect(m_findBar, &FindBar::stepRequested, this, &TFrameChild::searchPage);
    connect(m_findBar, &FindBar::closeRequested, this, &TFrameChild::closeFindBar);
    connect(WVBrowser1, &TWVBrowser::FindTextFinished, this, [this](int active, int total) {
        if (m_findBar && m_findBar->isVisible())
            m_findBar->showResult(active, total);
    });
    // The count belongs to the page it was made on.
    connect(WVBrowser1, &TWVBrowser::NavigationStarting, this, [this] {
        if (m_findBar)
            m_findBar->lblMatches->clear();
    });
    return m_findBar;
}

void TFrameChild::showFindBar()
{
    FindBar *bar = ensureFindBar();
    const bool wasOpen = bar->isVisible();
    bar->open();
    // Reopened with its old text: highlight it again.
    if (!wasOpen && !bar->text().isEmpty())
        searchPage(false);
}

void TFrameChild::findAgain(bool backward)
{
    FindBar *bar = ensureFindBar();
    if (!bar->isVisible()) {
        showFindBar();
        return;
    }
    searchPage(backward);
}

void TFrameChild::searchPage(bool backward)
{
    if (!m_findBar || !WVBrowser1)
        return;
    if (m_findBar->text().isEmpty()) {
        WVBrowser1->StopFinding();
        return;
    }
    WVBrowser1->FindText(m_findBar->text(), m_findBar->caseSensitive(), backward);
}

void TFrameChild::closeFindBar()
{
    if (!m_findBar)
        return;
    m_findBar->hide();
    m_findBar->lblMatches->clear();
    if (WVBrowser1)
        WVBrowser1->StopFinding();
    focusBrowser();
}

void TFrameChild::applyFindBarLook(bool dark)
{
    if (m_findBar)
        m_findBar->setDark(dark);
}

void TFrameChild::showBarAbovePage(QWidget *bar)
{
    auto *column = qobject_cast<QBoxLayout *>(layout());
    if (!bar || !column)
        return;
    bar->setParent(this);
    column->insertWidget(column->indexOf(Panel1) + 1, bar);
    bar->show();
}
