/*
 * Decides a page's feature requests and its automatic downloads from remembered answers, and puts
 * the rest to the user as questions. SiteAnswers keeps two process-wide stores: one backed by a
 * file for ordinary tabs, and one for the run. Each open request becomes a SitePermissionQuestion,
 * announced with questionAsked. The question's m_apply closure first remembers the answer and then
 * hands it to the page or to the held downloads.
 */
#include "engine/SitePermissionRequests.h"

#include "pagerules/SiteOrigin.h"
#include "platform/Prompt.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>
#include <utility>

namespace {

// The store is held by pointer so that open can swap in one read from a file; until then a
// default-constructed store answers.
std::unique_ptr<SitePermissionStore> &lastingStore()
{
    static std::unique_ptr<SitePermissionStore> store = std::make_unique<SitePermissionStore>();
    return store;
}

// A write the file refused is told; the answer still holds for the run.
void tellRefusedWrite(bool written, const QString &error)
{
    if (!written)
        showMessage(error, MessageKind::Error);
}

// One engine feature may stand for two of ours. An empty list makes the caller refuse the request
// without asking.
QList<SiteFeature> featuresOf(QWebEnginePage::Feature feature)
{
    switch (feature) {
    case QWebEnginePage::Notifications: return {SiteFeature::Notifications};
    case QWebEnginePage::Geolocation: return {SiteFeature::Location};
    case QWebEnginePage::MediaAudioCapture: return {SiteFeature::Microphone};
    case QWebEnginePage::MediaVideoCapture: return {SiteFeature::Camera};
    case QWebEnginePage::MediaAudioVideoCapture: return {SiteFeature::Camera, SiteFeature::Microphone};
    case QWebEnginePage::MouseLock: return {SiteFeature::MouseLock};
    default: return {}; // sharing the screen is not offered
    }
}

// Any blocked feature gives Block. Allow needs at least one feature, all of them allowed. With
// camera at Allow and microphone at Ask, the result is Ask, so both are asked again.
SiteAnswer combined(const SitePermissionStore &store, const QString &origin,
                    const QList<SiteFeature> &features)
{
    bool allAllowed = !features.isEmpty();
    for (SiteFeature feature : features) {
        const SiteAnswer answer = store.answer(origin, feature);
        if (answer == SiteAnswer::Block)
            return SiteAnswer::Block;
        allAllowed = allAllowed && answer == SiteAnswer::Allow;
    }
    return allAllowed ? SiteAnswer::Allow : SiteAnswer::Ask;
}

} // namespace

void SiteAnswers::open(const QString &path)
{
    lastingStore() = std::make_unique<SitePermissionStore>(path);
    QString error;
    if (!lastingStore()->load(&error)) {
        qWarning("%s", qPrintable(error));
        // Told once the window is up, not in the middle of the start.
        QTimer::singleShot(0, [error] {
            showMessage(error + QStringLiteral(" The browser asks again; the file is kept as "
                                               "\".damaged\" when the first answer is written."),
                        MessageKind::Warning);
        });
    }
}

SitePermissionStore &SiteAnswers::lasting()
{
    return *lastingStore();
}

SitePermissionStore &SiteAnswers::ofTheRun()
{
    static SitePermissionStore store;
    return store;
}

// An empty origin always gives Ask. A private tab keeps a lasting Block but never a lasting Allow.
// With camera allowed in the file and nothing in the run store, a private tab gets Ask.
SiteAnswer SiteAnswers::remembered(bool privateTab, const QString &origin,
                                   const QList<SiteFeature> &features)
{
    if (origin.isEmpty())
        return SiteAnswer::Ask;
    const SiteAnswer lasting = combined(SiteAnswers::lasting(), origin, features);
    if (!privateTab)
        return lasting;
    if (lasting == SiteAnswer::Block)
        return lasting;
    return combined(ofTheRun(), origin, features);
}

void SiteAnswers::remember(bool privateTab, const QString &origin,
                           const QList<SiteFeature> &features, bool allow)
{
    if (origin.isEmpty())
        return;
    // Each feature is written on its own. The first refused write is reported, and the features
    // after it stay unwritten.
    SitePermissionStore &store = privateTab ? ofTheRun() : lasting();
    for (SiteFeature feature : features) {
        QString error;
        const bool written =
            store.setAnswer(origin, feature, allow ? SiteAnswer::Allow : SiteAnswer::Block, &error);
        tellRefusedWrite(written, error);
        if (!written)
            break;
    }
}

bool SiteAnswers::forgetAll(QString *error)
{
    // The run store is always cleared; the result and the error come only from the file-backed
    // store.
    ofTheRun().forgetAll();
    return lasting().forgetAll(error);
}

bool SiteAnswers::forgetSite(const QString &origin, QString *error)
{
    ofTheRun().forgetSite(origin);
    return lasting().forgetSite(origin, error);
}

SitePermissionQuestion::SitePermissionQuestion(QString site, QList<SiteFeature> features,
                                               QObject *parent)
    : QObject(parent)
    , m_site(std::move(site))
    , m_features(std::move(features))
{
}

// The closure is moved out before close, because close clears m_apply and schedules deletion.
// Since m_open is checked first, only the first of answer, dismiss and close acts.
void SitePermissionQuestion::answer(bool allow)
{
    if (!m_open)
        return;
    const auto apply = std::move(m_apply);
    close();
    if (apply)
        apply(allow, true);
}

void SitePermissionQuestion::dismiss()
{
    if (!m_open)
        return;
    const auto apply = std::move(m_apply);
    close();
    // The answer is not remembered: the page is refused, and the next request asks again.
    if (apply)
        apply(false, false);
}

// When called alone, as on the engine's cancel, this runs no m_apply, so nothing is remembered or
// given. deleteLater keeps the object alive until the current call returns.
void SitePermissionQuestion::close()
{
    m_open = false;
    m_apply = nullptr;
    Q_EMIT closed();
    deleteLater();
}

SitePermissionRequests::SitePermissionRequests(QWebEnginePage *page)
    : QObject(page)
    , m_page(page)
{
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &securityOrigin, QWebEnginePage::Feature feature) {
                const QList<SiteFeature> features = featuresOf(feature);
                // give holds a guarded page pointer, so an answer that comes after the page is
                // gone does nothing.
                const auto give = [page = m_page, securityOrigin, feature](bool allow) {
                    if (page)
                        page->setFeaturePermission(securityOrigin, feature,
                                                   allow ? QWebEnginePage::PermissionGrantedByUser
                                                         : QWebEnginePage::PermissionDeniedByUser);
                };
                if (features.isEmpty()) {
                    give(false);
                    return;
                }
                const QString origin = siteOrigin(securityOrigin);
                const SiteAnswer remembered = SiteAnswers::remembered(privateTab(), origin, features);
                if (remembered != SiteAnswer::Ask) {
                    give(remembered == SiteAnswer::Allow);
                    return;
                }
                // The same request again while the bar asks: its answer gives both.
                const QString site = origin.isEmpty() ? securityOrigin.toDisplayString() : origin;
                // Questions match by site and by the exact feature list, so a camera request does
                // not join an open camera-and-microphone question.
                for (const auto &open : m_questions)
                    if (open && open->isOpen() && open->site() == site && open->features() == features)
                        return;
                ask(origin, site, features, give);
            });
    connect(page, &QWebEnginePage::featurePermissionRequestCanceled, this,
            [this](const QUrl &securityOrigin, QWebEnginePage::Feature feature) {
                const QString origin = siteOrigin(securityOrigin);
                const QString site = origin.isEmpty() ? securityOrigin.toDisplayString() : origin;
                for (const auto &open : m_questions)
                    if (open && open->isOpen() && open->site() == site
                        && open->features() == featuresOf(feature))
                        open->close();
            });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        const QString origin = siteOrigin(url);
        // Only a change of origin withdraws the questions; moving within a site keeps them open.
        if (origin != m_origin)
            withdrawAll();
        m_origin = origin;
    });
}

bool SitePermissionRequests::privateTab() const
{
    return m_page && m_page->profile()->isOffTheRecord();
}

QList<SitePermissionQuestion *> SitePermissionRequests::openQuestions() const
{
    QList<SitePermissionQuestion *> open;
    for (const auto &question : m_questions)
        if (question && question->isOpen())
            open << question.data();
    return open;
}

SitePermissionQuestion *SitePermissionRequests::ask(const QString &origin, const QString &site,
                                                    const QList<SiteFeature> &features,
                                                    std::function<void(bool)> give)
{
    // Drops the entries of questions already deleted. The private state is taken now, so the
    // answer is remembered in the store that fitted the tab when it asked.
    m_questions.removeAll(nullptr);
    auto *question = new SitePermissionQuestion(site, features, this);
    const bool privateTab = this->privateTab();
    question->m_apply = [origin, features, privateTab, give](bool allow, bool remember) {
        if (remember)
            SiteAnswers::remember(privateTab, origin, features, allow);
        give(allow);
    };
    m_questions << question;
    Q_EMIT questionAsked(question);
    return question;
}

void SitePermissionRequests::withdrawAll()
{
    // The list is emptied before the questions are dismissed. Each dismissal refuses its request;
    // for the download question, that releases every held download with false.
    for (const auto &question : std::exchange(m_questions, {}))
        if (question)
            question->dismiss();
}

SitePermissionRequests::~SitePermissionRequests()
{
    // The tab goes: what its page held goes with it.
    for (const auto &release : std::exchange(m_heldDownloads, {}))
        release(false);
}

// The remembered answer for automatic downloads sets the burst's Leave, and the burst then says
// Go, Wait or Refuse. While site A's question is open, a download from A that the burst lets go is
// held as well. A download from B that would have to wait is refused, and its release never runs.
DownloadBurst::Decision SitePermissionRequests::downloadStarting(const QUrl &download,
                                                                  std::function<void(bool)> release)
{
    if (!m_page)
        return DownloadBurst::Decision::Go;
    const QString origin = downloadOrigin(download, m_page->url());
    using Leave = DownloadBurst::SiteLeave;
    Leave leave = Leave::NotAnswered;
    switch (SiteAnswers::remembered(privateTab(), origin, {SiteFeature::AutomaticDownloads})) {
    case SiteAnswer::Allow: leave = Leave::Allowed; break;
    case SiteAnswer::Block: leave = Leave::Blocked; break;
    case SiteAnswer::Ask: break;
    }
    DownloadBurst::Decision decision = m_burst.next(origin, leave);
    // While the bar asks, the site's later downloads wait for its answer too.
    if (decision == DownloadBurst::Decision::Go && m_downloadQuestion && m_downloadQuestion->isOpen()
        && m_downloadOrigin == origin)
        decision = DownloadBurst::Decision::Wait;
    if (decision != DownloadBurst::Decision::Wait)
        return decision;
    if (m_downloadQuestion && m_downloadQuestion->isOpen()) {
        // One question at a time; another site's answer is not this one's.
        if (m_downloadOrigin != origin)
            return DownloadBurst::Decision::Refuse;
        m_heldDownloads << std::move(release);
        return decision;
    }
    m_heldDownloads << std::move(release);
    const QString site = origin.isEmpty() ? m_page->url().toDisplayString() : origin;
    QPointer<SitePermissionRequests> self(this);
    m_downloadOrigin = origin;
    m_downloadQuestion = ask(origin, site, {SiteFeature::AutomaticDownloads}, [self](bool allow) {
        if (!self)
            return;
        for (const auto &release : std::exchange(self->m_heldDownloads, {}))
            release(allow);
    });
    return decision;
}
