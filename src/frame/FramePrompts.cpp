// Requests the engine puts to the frame: a server's request for basic
// authentication, a certificate error, and the page's context menu.
#include "frame/TFrameChild.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/CertificateExceptions.h"
#include "frame/TTBasicUserAuthForm.h"
#include "platform/Prompt.h"

void TFrameChild::connectPromptEvents()
{
    connect(WVBrowser1, &TWVBrowser::BasicAuthenticationRequested, this,
            &TFrameChild::WVBrowser1BasicAuthenticationRequested, Qt::DirectConnection);
    connect(WVBrowser1, &TWVBrowser::ServerCertificateErrorDetected, this,
            &TFrameChild::WVBrowser1ServerCertificateErrorDetected, Qt::DirectConnection);
    connect(WVBrowser1, &TWVBrowser::ContextMenuRequested, this,
            &TFrameChild::WVBrowser1ContextMenuRequested);
}

void TFrameChild::WVBrowser1BasicAuthenticationRequested(TWVAuthRequest &args)
{
    // The engine waits for the answer inside this event, so the prompt is
    // modal and answers before the handler returns. Without an answer the
    // request is cancelled.
    args.Cancel = true;
    QPointer<TFrameChild> self(this);
    QPointer<TTBasicUserAuthForm> form = new TTBasicUserAuthForm(this, &args);
    FUserAuthFrm = form;
    TTBasicUserAuthForm::runner()(form);
    if (form) {
        form->detach();
        form->deleteLater();
    }
}

void TFrameChild::WVBrowser1ServerCertificateErrorDetected(std::shared_ptr<TWVCertificateError> error)
{
    if (!error)
        return;
    if (CertificateExceptions::ofThisRun().isAllowed(error->host())) {
        error->allow();
        return;
    }
    // The engine holds the page back until the answer; the question comes
    // after the engine's event, not inside it.
    QPointer<TFrameChild> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, error] {
            if (self)
                self->askAboutCertificate(error);
            else
                error->refuse();
        },
        Qt::QueuedConnection);
}

void TFrameChild::askAboutCertificate(std::shared_ptr<TWVCertificateError> error)
{
    if (error->answered())
        return;
    // A second error of the same host may have been allowed meanwhile.
    if (CertificateExceptions::ofThisRun().isAllowed(error->host())) {
        error->allow();
        return;
    }
    const QStringList buttons{CertificatePrompt::BACK, CertificatePrompt::PROCEED};
    const int chosen = prompter().choice(this, MessageKind::Warning, CertificatePrompt::title(),
                                         CertificatePrompt::text(error->host(), error->description()),
                                         buttons, 0);
    if (chosen == 1) {
        CertificateExceptions::ofThisRun().allow(error->host());
        error->allow();
    } else {
        error->refuse();
    }
}

void TFrameChild::WVBrowser1ContextMenuRequested()
{
    isContextMenuEnabled = true;
    if (frmParent)
        frmParent->isContextMenuEnabledParent = true;
    if (WVBrowser1->IsDefaultDownloadDialogOpen())
        WVBrowser1->CloseDefaultDownloadDialog();
}
