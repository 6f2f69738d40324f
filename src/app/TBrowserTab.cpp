#include "app/TBrowserTab.h"

#include "frame/FilterResultsPanel.h"
#include "frame/TFrameChild.h"

#include <QVBoxLayout>

TBrowserTab::TBrowserTab(QWidget *owner, quint32 aTabID, const QString &aCaption)
    : QWidget(owner)
    , FTabID(aTabID)
    , m_caption(aCaption)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TBrowserTab::~TBrowserTab() = default;

void TBrowserTab::setCaption(const QString &caption)
{
    m_caption = caption;
    Q_EMIT captionChanged(this);
}

void TBrowserTab::setImageIndex(int index)
{
    m_imageIndex = index;
    Q_EMIT imageChanged(this);
}

void TBrowserTab::CreateFrame(const QString &aHomepage)
{
    if (!FBrowserFrame) {
        FBrowserFrame = new TFrameChild(this);
        FBrowserFrame->setObjectName(QStringLiteral("BrowserFrame%1").arg(FTabID));
        layout()->addWidget(FBrowserFrame);
        FBrowserFrame->setVisible(true);
        FBrowserFrame->OnBrowserTitleChange = [this](QObject *sender, const QString &title) {
            BrowserFrame_OnBrowserTitleChange(sender, title);
        };
        FBrowserFrame->OnBrowserFaviconChange = [this](QObject *sender, int index) {
            BrowserFrame_OnBrowserFaviconChange(sender, index);
        };
        FBrowserFrame->CreateAllHandles();

        FFrameWindow = FBrowserFrame->WVWindowParent1;
        FBrowser = FBrowserFrame->WVBrowser1;
        FToolbar = FBrowserFrame->Panel1;
        FAdBlockPanel = FBrowserFrame->Panel2;
        FAdListPanel = FBrowserFrame->pnlAdList;
        FAdPanelBtns = FBrowserFrame->pnlAdList->Panel5;
        FAdListSplitter = FBrowserFrame->Splitter1;
        FAdListBox = FBrowserFrame->pnlAdList->lstAdUrls;
        FNewWindowPanel = FBrowserFrame->Panel3;
        FEditAddress = FBrowserFrame->edtAddress;
        FAdBlockerBtn = FBrowserFrame->btnAdBlocker;
        FCloseTabBtn = FBrowserFrame->btnCloseAll;
    }
    FBrowserFrame->setHomepage(aHomepage);
}

void TBrowserTab::CreateFrame(std::unique_ptr<NewWindowArgs> aArgs)
{
    CreateFrame(QString());
    FBrowserFrame->SetArgs(std::move(aArgs));
}

void TBrowserTab::CreateBrowser(const QString &aHomepage)
{
    CreateFrame(aHomepage);
    requestBrowserCreation();
}

void TBrowserTab::CreateBrowser(std::unique_ptr<NewWindowArgs> aArgs)
{
    CreateFrame(std::move(aArgs));
    requestBrowserCreation();
}

void TBrowserTab::requestBrowserCreation()
{
    if (!FBrowserFrame)
        return;
    // The view is created later on the main thread; the tab may be closed by
    // then, in which case the queued step is dropped together with the tab.
    QPointer<TBrowserTab> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->FBrowserFrame)
                self->FBrowserFrame->CreateBrowser();
        },
        Qt::QueuedConnection);
}

void TBrowserTab::NotifyParentWindowPositionChanged()
{
    if (FBrowserFrame)
        FBrowserFrame->NotifyParentWindowPositionChanged();
}

void TBrowserTab::BrowserFrame_OnBrowserTitleChange(QObject *, const QString &aTitle)
{
    setCaption(aTitle);
}

void TBrowserTab::BrowserFrame_OnBrowserFaviconChange(QObject *, int aIndex)
{
    setImageIndex(aIndex);
}
