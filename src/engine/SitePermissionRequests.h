#pragma once

#include "pagerules/DownloadBurst.h"
#include "settings/SitePermissions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QWebEnginePage;

// One question a page puts to the user. It closes once answered, when the
// page withdraws it, or when the tab moves on to another site.
class SitePermissionQuestion : public QObject
{
    Q_OBJECT
public:
    QString site() const { return m_site; }
    QList<SiteFeature> features() const { return m_features; }
    QString text() const { return sitePermissionQuestionText(m_site, m_features); }
    bool isOpen() const { return m_open; }

    // Allow or Block: remembered for the site (in a private tab for the run
    // only) and given to the page.
    void answer(bool allow);
    // Neither: refused this time, asked again the next time.
    void dismiss();

Q_SIGNALS:
    void closed();

private:
    friend class SitePermissionRequests;
    SitePermissionQuestion(QString site, QList<SiteFeature> features, QObject *parent);
    void close();

    QString m_site;
    QList<SiteFeature> m_features;
    std::function<void(bool allow, bool remember)> m_apply;
    bool m_open = true;
};

// The remembered answers: those of ordinary tabs in a file of the data
// folder, those of private tabs for the run only. A private tab also keeps
// to what was blocked in ordinary tabs, but is asked again where they allowed.
namespace SiteAnswers {
// Reads the file; a damaged one is told once, as a warning, and kept.
void open(const QString &path);
SitePermissionStore &lasting();
SitePermissionStore &ofTheRun();
SiteAnswer remembered(bool privateTab, const QString &origin, const QList<SiteFeature> &features);
void remember(bool privateTab, const QString &origin, const QList<SiteFeature> &features, bool allow);
// "Site Settings" of the clear-data dialog, and the one-site clearing.
bool forgetAll(QString *error = nullptr);
bool forgetSite(const QString &origin, QString *error = nullptr);
} // namespace SiteAnswers

// Answers the requests of one page from the remembered answers and puts the
// others to the user as questions; holds the downloads the page starts on
// its own beyond the first.
class SitePermissionRequests : public QObject
{
    Q_OBJECT
public:
    explicit SitePermissionRequests(QWebEnginePage *page);
    // Held downloads are refused.
    ~SitePermissionRequests() override;

    // A click or a key in the page: the next download is the user's.
    void userActed() { m_burst.userActed(); }
    // The user moved the tab on (an address, a reload, back, forward):
    // downloads are counted anew.
    void tabMovedOn() { m_burst.newRow(); }
    // A download of `download`'s address the page starts, counted for the
    // site of that address (downloadOrigin). Wait: `release` runs later
    // with whether it may go on (it is not run when the page goes first),
    // at the latest with false when the tab closes.
    DownloadBurst::Decision downloadStarting(const QUrl &download, std::function<void(bool go)> release);

    QList<SitePermissionQuestion *> openQuestions() const;

Q_SIGNALS:
    void questionAsked(SitePermissionQuestion *question);

private:
    bool privateTab() const;
    SitePermissionQuestion *ask(const QString &origin, const QString &site,
                                const QList<SiteFeature> &features,
                                std::function<void(bool allow)> give);
    void withdrawAll();

    QPointer<QWebEnginePage> m_page;
    QList<QPointer<SitePermissionQuestion>> m_questions;
    DownloadBurst m_burst;
    QPointer<SitePermissionQuestion> m_downloadQuestion;
    QList<std::function<void(bool)>> m_heldDownloads;
    QString m_downloadOrigin; // the site the download question is about
    QString m_origin; // of the page's document, to tell when it moves on
};
