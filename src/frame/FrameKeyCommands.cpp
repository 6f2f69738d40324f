// Commands of new windows and downloads that the frame's keys also reach.
#include "frame/TFrameChild.h"

#include "app/CommandLine.h"
#include "app/TfrmParent.h"
#include "look/AddressBox.h"
#include "platform/ExecutableDir.h"
#include "platform/Launcher.h"

void TFrameChild::btnRequestNewWindowClick()
{
    if (frmParent)
        frmParent->newWindow();
}

void TFrameChild::NewTarvolo1Click()
{
    // The address goes to the second copy as one argument, never through a shell.
    launchDetached(executablePath(), argumentsForSecondCopy(edtAddress->text()));
}

void TFrameChild::DownloadSettings1Click()
{
    if (!frmParent)
        return;
    frmParent->navigateURL = QStringLiteral("edge://downloads/all");
    frmParent->createFrame();
}
