// Requests the engine puts to the frame: a server's request for basic
// authentication, a certificate error, and the page's context menu.
#include "frame/TFrameChild.h"

#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "frame/CertificateQuestion.h"
#include "frame/TTBasicUserAuthForm.h"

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
    TTBasicUserAuthForm::ask(this, args, &FUserAuthFrm);
}

void TFrameChild::WVBrowser1ServerCertificateErrorDetected(std::shared_ptr<TWVCertificateError> error)
{
    answerCertificateError(this, std::move(error));
}

void TFrameChild::WVBrowser1ContextMenuRequested()
{
    isContextMenuEnabled = true;
    if (frmParent)
        frmParent->isContextMenuEnabledParent = true;
    if (WVBrowser1->IsDefaultDownloadDialogOpen())
        WVBrowser1->CloseDefaultDownloadDialog();
}
