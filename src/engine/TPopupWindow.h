#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class TWVBrowser;
class TWVWindowParent;

// A pop-up window the engine opens by itself, outside the tab strip: a
// top-level window holding one view, sized as the page asked. Its page can
// open further pop-ups and close its own window. The view is a TWVBrowser
// like a tab's, so the browser filters its requests, answers its questions
// and shows its downloads the way it does for a tab.
class TPopupWindow : public QWidget
{
    Q_OBJECT
public:
    // Opens the request in a new pop-up window and shows it.
    static TPopupWindow *open(QWebEngineProfile *profile, QWebEngineNewWindowRequest &request);
    // The pop-ups open right now, oldest first.
    static QList<TPopupWindow *> openWindows();
    // Called for every new pop-up before its page's first request goes out,
    // so the browser can take over its view's events; empty: none.
    static void setOpenedHandler(std::function<void(TPopupWindow *)> handler);

    ~TPopupWindow() override;
    TWVBrowser *browser() const { return m_browser; }
    // Null until the view exists (just after the window opens).
    QWebEngineView *view() const;
    QWebEnginePage *page() const;
    // The address the page was opened for.
    QString requestedAddress() const { return m_requested; }

    static constexpr int DEFAULT_WIDTH = 800;
    static constexpr int DEFAULT_HEIGHT = 600;
    // The window's size for the geometry a page asked for (empty: not asked).
    static QSize sizeFor(const QRect &requested);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TPopupWindow();

    TWVWindowParent *m_host = nullptr;
    TWVBrowser *m_browser = nullptr;
    QString m_requested;
    bool m_closed = false; // closed already while it was being opened
};
