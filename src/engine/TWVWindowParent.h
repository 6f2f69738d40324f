#pragma once

#include <QWidget>

class QWebEngineView;

// The window that hosts one engine view and keeps it filling its client area.
class TWVWindowParent : public QWidget
{
    Q_OBJECT
public:
    explicit TWVWindowParent(QWidget *parent = nullptr);

    void setEngineView(QWebEngineView *view);
    QWebEngineView *engineView() const { return m_view; }
    void UpdateSize();
    bool CanFocus() const;

Q_SIGNALS:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWebEngineView *m_view = nullptr;
};
