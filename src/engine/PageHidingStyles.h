#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWebEnginePage;

// The element-hiding style sheet of a page, put into each of its documents
// as they are created, so that hidden ads never leave holes to be closed
// later. Which rules apply is decided outside the engine; the engine only
// asks for them when a page is about to open an address.
struct PageHidingStyles
{
    QString generic; // for every document of the page, frames included
    QString page;    // for the page's own document, after `generic`

    bool isEmpty() const { return generic.isEmpty() && page.isEmpty(); }
};

using PageHidingSource = std::function<PageHidingStyles(const QUrl &pageUrl)>;

// Set once by the main window; without a source no page is styled.
void setPageHidingSource(PageHidingSource source);

// For a page about to open `url` in its main frame: replaces its hiding
// script by the one for that address (or removes it).
void preparePageHiding(QWebEnginePage *page, const QUrl &url);

// A document of another site opens in a page process of its own, which may
// run before the script for the new address reaches it: once a page shows a
// new document, this asks it which address its styles were made for, and
// puts in the right ones where they differ.
void ensurePageHiding(QWebEnginePage *page);

// The script that installs the styles made for the address `key` into a
// document, or replaces those it installed for another (exposed for tests).
QString pageHidingScript(const PageHidingStyles &styles, const QString &key = QString());
// The address the styles of a page are made for: its own, without fragment.
QString pageHidingKey(const QUrl &url);
