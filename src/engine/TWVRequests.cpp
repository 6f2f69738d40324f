#include "engine/TWVRequests.h"

#include "engine/TWVPage.h"

#include <QPointer>
#include <utility>
#include <QWebEnginePage>

struct TWVPendingPage::Holder
{
    QPointer<QWebEnginePage> page;
};

TWVPendingPage::TWVPendingPage(QWebEnginePage *page)
    : m_holder(std::make_unique<Holder>())
{
    m_holder->page = page;
}

TWVPendingPage::~TWVPendingPage()
{
    TWVPage::release(m_holder->page.data());
}

QWebEnginePage *TWVPendingPage::page() const
{
    return m_holder->page;
}

QWebEnginePage *TWVPendingPage::take()
{
    return std::exchange(m_holder->page, nullptr);
}
