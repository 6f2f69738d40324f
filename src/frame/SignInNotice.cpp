/*
 * Wires a frame's view to the sign-in notices and builds them as notice bars above the page. Both
 * kinds of notice share one object name, so each new notice, saved or not saved, dismisses
 * whichever showed before it.
 */
#include "frame/SignInNotice.h"

#include "engine/SignInKeeper.h"
#include "engine/TWVBrowser.h"
#include "frame/NoticeBar.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"

#include <QPointer>
#include <QToolButton>
#include <utility>

namespace {

const char *const NOTICE_NAME = "SignInNotice";

void replaceNotice(TFrameChild *frame, NoticeBar *bar)
{
    // Runs before the new bar is placed, so it finds only earlier notices; the comparison keeps
    // the new bar out of the dismissal all the same.
    for (NoticeBar *old : frame->findChildren<NoticeBar *>(QLatin1String(NOTICE_NAME)))
        if (old != bar)
            old->dismiss();
    QObject::connect(bar, &NoticeBar::closeClicked, bar, &NoticeBar::dismiss);
    frame->showBarAbovePage(bar);
}

} // namespace

void SignInNotice::attach(TFrameChild *frame)
{
    QObject::connect(frame->WVBrowser1, &TWVBrowser::SignInSaved, frame,
                     [frame](std::shared_ptr<SavedSignInNotice> notice) { showSaved(frame, notice); });
    QObject::connect(frame->WVBrowser1, &TWVBrowser::SignInNotSaved, frame, [frame](const QString &why) {
        // One flag for the lambda's single definition, shared by every frame, so the failure is
        // shown once per run, in whichever tab meets it first.
        static bool told = false;
        if (std::exchange(told, true))
            return;
        showNotSaved(frame, why);
    });
}

NoticeBar *SignInNotice::showSaved(TFrameChild *frame, std::shared_ptr<SavedSignInNotice> notice)
{
    if (!frame || !notice)
        return nullptr;
    auto *bar = new NoticeBar(QLatin1String(NOTICE_NAME));
    const QString who = notice->userName.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(notice->userName);
    bar->setText(QStringLiteral("Password saved for %1%2.").arg(notice->site, who));
    GradientButton *undo = bar->addButton(QStringLiteral("btnUndoSave"), QStringLiteral("Undo"));
    GradientButton *never = bar->addButton(QStringLiteral("btnNeverSave"), QStringLiteral("Never for this site"));
    // Each handler holds its own copy of the shared notice, keeping it alive while the bar's
    // connections last; an empty callback still closes the bar.
    QObject::connect(undo, &QToolButton::clicked, bar, [bar, notice] {
        if (notice->undo)
            notice->undo();
        bar->dismiss();
    });
    QObject::connect(never, &QToolButton::clicked, bar, [bar, notice] {
        if (notice->never)
            notice->never();
        bar->dismiss();
    });
    replaceNotice(frame, bar);
    return bar;
}

NoticeBar *SignInNotice::showNotSaved(TFrameChild *frame, const QString &why)
{
    if (!frame)
        return nullptr;
    auto *bar = new NoticeBar(QLatin1String(NOTICE_NAME));
    bar->setText(QStringLiteral("Tarvolo saves passwords in the desktop's keyring, and no keyring "
                                "answered; nothing was saved. (%1)")
                     .arg(why));
    replaceNotice(frame, bar);
    return bar;
}
