#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

// A pop-up window the engine opens by itself, outside the tab strip: a
// top-level window holding one view, sized as the page asked. Its page can
// open further pop-ups and close its own window.
class TPopupWindow : public QWidget
{
    Q_OBJECT
public:
    // Opens the request in a new pop-up window and shows it.
    static TPopupWindow *open(QWebEngineProfile *profile, QWebEngineNewWindowRequest &request);
    // The pop-ups open right now, oldest first.
    static QList<TPopupWindow *> openWindows();

    ~TPopupWindow() override;
    QWebEngineView *view() const { return m_view; }
    QWebEnginePage *page() const;

    static constexpr int DEFAULT_WIDTH = 800;
    static constexpr int DEFAULT_HEIGHT = 600;
    // The window's size for the geometry a page asked for (empty: not asked).
    static QSize sizeFor(const QRect &requested);

private:
    explicit TPopupWindow(QWebEngineProfile *profile);

    QWebEngineView *m_view = nullptr;
};
