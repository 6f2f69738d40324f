/*
 * Turns each open permission question the view raises into a notice bar of its own above the page,
 * whose buttons answer or dismiss the question.
 */
#include "frame/SitePermissionBar.h"

#include "engine/SitePermissionRequests.h"
#include "engine/TWVBrowser.h"
#include "frame/NoticeBar.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"

#include <QPointer>
#include <QToolButton>

void SitePermissionBar::attach(TFrameChild *frame)
{
    QObject::connect(frame->WVBrowser1, &TWVBrowser::SitePermissionQuestionAsked, frame,
                     [frame](SitePermissionQuestion *question) { show(frame, question); });
}

NoticeBar *SitePermissionBar::show(TFrameChild *frame, SitePermissionQuestion *question)
{
    if (!frame || !question || !question->isOpen())
        return nullptr;
    auto *bar = new NoticeBar(QStringLiteral("SitePermissionBar"));
    bar->setText(question->text());
    GradientButton *allow = bar->addButton(QStringLiteral("btnAllow"), QStringLiteral("Allow"));
    GradientButton *block = bar->addButton(QStringLiteral("btnBlock"), QStringLiteral("Block"));
    // The question may be deleted while the bar still shows; the guarded pointer turns a later
    // click into nothing instead of a call on a deleted object.
    QPointer<SitePermissionQuestion> asked(question);
    QObject::connect(allow, &QToolButton::clicked, bar, [asked] {
        if (asked)
            asked->answer(true);
    });
    QObject::connect(block, &QToolButton::clicked, bar, [asked] {
        if (asked)
            asked->answer(false);
    });
    QObject::connect(bar, &NoticeBar::closeClicked, bar, [asked] {
        if (asked)
            asked->dismiss();
    });
    // No button removes the bar itself: it goes when the question reports closing or is destroyed,
    // whichever way that came about.
    QObject::connect(question, &SitePermissionQuestion::closed, bar, &NoticeBar::dismiss);
    QObject::connect(question, &QObject::destroyed, bar, &NoticeBar::dismiss);
    frame->showBarAbovePage(bar);
    return bar;
}
