/*
 * Answers an engine certificate error: at once when the host was allowed earlier in this run,
 * otherwise by asking the user after the current call returns.
 */
#include "frame/CertificateQuestion.h"

#include "engine/TWVRequests.h"
#include "frame/CertificateExceptions.h"
#include "platform/Prompt.h"

#include <QPointer>
#include <QWidget>

namespace {

void ask(QWidget *owner, const std::shared_ptr<TWVCertificateError> &error)
{
    // The error may already have been answered while the question waited in the queue.
    if (error->answered())
        return;
    // A second error of the same host may have been allowed meanwhile.
    if (CertificateExceptions::ofThisRun().isAllowed(error->host())) {
        error->allow();
        return;
    }
    const QStringList buttons{CertificatePrompt::BACK, CertificatePrompt::PROCEED};
    const int chosen = prompter().choice(owner, MessageKind::Warning, CertificatePrompt::title(),
                                         CertificatePrompt::text(error->host(), error->description()),
                                         buttons, 0);
    // Index 1 is PROCEED. Back, at index 0, is the default, and any other result refuses the
    // error.
    if (chosen == 1) {
        CertificateExceptions::ofThisRun().allow(error->host());
        error->allow();
    } else {
        error->refuse();
    }
}

} // namespace

void answerCertificateError(QWidget *owner, std::shared_ptr<TWVCertificateError> error)
{
    if (!error || !owner)
        return;
    if (CertificateExceptions::ofThisRun().isAllowed(error->host())) {
        error->allow();
        return;
    }
    QPointer<QWidget> guarded(owner);
    QMetaObject::invokeMethod(
        owner,
        [guarded, error] {
            // If the owner widget was destroyed before the queued call ran, the error is refused
            // without asking.
            if (guarded)
                ask(guarded, error);
            else
                error->refuse();
        },
        Qt::QueuedConnection);
}
