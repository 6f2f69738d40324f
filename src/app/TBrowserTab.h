#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class GradientButton;
class QListWidget;
class QSplitter;
class TAddressBox;
class TFrameChild;
class TWVBrowser;
class TWVWindowParent;
struct NewWindowArgs;

// One page of the tab strip. Owns exactly one frame and keeps references to
// the parts of it that the main window and the tool windows reach into.
class TBrowserTab : public QWidget
{
    Q_OBJECT
public:
    TBrowserTab(QWidget *owner, quint32 aTabID, const QString &aCaption);
    ~TBrowserTab() override;

    TFrameChild *FBrowserFrame = nullptr;
    quint32 FTabID = 0;
    TWVWindowParent *FFrameWindow = nullptr;
    TWVBrowser *FBrowser = nullptr;
    QWidget *FToolbar = nullptr;
    QWidget *FAdBlockPanel = nullptr;
    QWidget *FAdListPanel = nullptr;
    QWidget *FAdPanelBtns = nullptr;
    QSplitter *FAdListSplitter = nullptr;
    QListWidget *FAdListBox = nullptr;
    QWidget *FNewWindowPanel = nullptr;
    TAddressBox *FEditAddress = nullptr;
    GradientButton *FAdBlockerBtn = nullptr;
    GradientButton *FCloseTabBtn = nullptr;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);

    void CreateBrowser(const QString &aHomepage);
    void CreateBrowser(std::unique_ptr<NewWindowArgs> aArgs);
    void CreateFrame(const QString &aHomepage);
    void CreateFrame(std::unique_ptr<NewWindowArgs> aArgs);
    void NotifyParentWindowPositionChanged();

    void BrowserFrame_OnBrowserTitleChange(QObject *sender, const QString &aTitle);
    void BrowserFrame_OnBrowserFaviconChange(QObject *sender, int aIndex);

Q_SIGNALS:
    void captionChanged(TBrowserTab *tab);
    void imageChanged(TBrowserTab *tab);

private:
    void requestBrowserCreation();

    QString m_caption;
    int m_imageIndex = -1;
};
