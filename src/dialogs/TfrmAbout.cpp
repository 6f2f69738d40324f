#include "dialogs/TfrmAbout.h"

#include "pagerules/MakerSite.h"
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "dialogs/UpdateCheck.h"
#include "platform/ProgramOutput.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "look/DrawGradient.h"
#include "look/GradientButton.h"
#include "look/GradientPanel.h"
#include "platform/DesktopTools.h"
#include "platform/EventLoop.h"
#include "platform/Prompt.h"
#include "platform/WaitedHttpGet.h"
#include "platform/KeepAlive.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStandardPaths>

TfrmAbout *frmAbout = nullptr;

namespace {

// The version file is a few bytes; anything larger is not it.
constexpr qint64 MAX_VERSION_FILE_BYTES = 4096;
const QString ENGINE_PACKAGE = QStringLiteral("libqt6webenginecore6");


QFont makeFont(const QString &family, int pixels, bool italic = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setItalic(italic);
    return f;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QPoint at, const QFont &f)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(f);
    l->move(at);
    l->adjustSize();
    return l;
}

QLabel *link(QWidget *parent, const char *name, const QString &text, QPoint at)
{
    QFont f = makeFont(QStringLiteral("Calibri"), 19);
    f.setUnderline(true);
    QLabel *l = label(parent, name, text, at, f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(pal);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

QPixmap logo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(4, 4, size - 8, size - 8), size / 6.0, size / 6.0);
    p.save();
    p.setClipPath(badge);
    drawVerticalGradient(p, QRect(0, 0, size, size), QColor(0xFF, 0xB3, 0x47), QColor(0xE6, 0x5C, 0x00));
    p.restore();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(size * 2 / 3);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
    return pixmap;
}

QPixmap heart(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(size - 6);
    p.setFont(f);
    p.setPen(QColor(0xD3, 0x2F, 0x2F));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("\u2665"));
    return pixmap;
}

QString activeUserAgent()
{
    TBrowserTab *tab = frmParent ? frmParent->activeTab() : nullptr;
    return tab && tab->FBrowser ? tab->FBrowser->UserAgent() : QString();
}

QString runAptPolicy()
{
    return programOutput(QStringLiteral("apt-cache"), {QStringLiteral("policy"), ENGINE_PACKAGE}, 15000)
        .value_or(QString());
}

QList<DesktopTool> softwareUpdaters()
{
    return {{QStringLiteral("gnome-software"), {QStringLiteral("--mode=updates")}},
            {QStringLiteral("plasma-discover"), {QStringLiteral("--mode"), QStringLiteral("update")}},
            {QStringLiteral("update-manager"), {}}};
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent)
    : QDialog(parent)
    , readEnginePackagePolicy(runAptPolicy)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Tarvolo Browser"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(650, 480);
    setFont(makeFont(QStringLiteral("Tahoma"), 11));
    buildControls();
    m_http = newCookielessHttpClient(this);
}

TfrmAbout::~TfrmAbout()
{
    if (frmAbout == this)
        frmAbout = nullptr;
}

void TfrmAbout::buildControls()
{
    CyPanel1 = new GradientPanel(this);
    CyPanel1->setObjectName(QStringLiteral("CyPanel1"));
    CyPanel1->setGradient(QGuiApplication::palette().color(QPalette::Button), QColor(0xC0, 0xC0, 0xC0));
    CyPanel1->setGeometry(rect());

    Image1 = new QLabel(CyPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 150, 150);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(logo(150));

    const QFont text = makeFont(QStringLiteral("Calibri"), 19);
    Label1 = label(CyPanel1, "Label1", QStringLiteral("Developed by Ombrix Office Software - 64 Bit Edition"),
                   {224, 32}, text);
    Label2 = label(CyPanel1, "Label2", QStringLiteral("Tarvolo Runtime Version : "), {224, 80}, text);
    Label3 = label(CyPanel1, "Label3", QString(), {449, 80}, makeFont(QStringLiteral("Calibri Light"), 19, true));
    Label4 = label(CyPanel1, "Label4", QStringLiteral("Visit us at"), {224, 128}, text);
    Label5 = link(CyPanel1, "Label5", MakerSite::baseUrl(), {304, 128});

    Image2 = new QLabel(CyPanel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(17, 226, 32, 32);
    Image2->setPixmap(heart(32));
    Label6 = label(CyPanel1, "Label6", QStringLiteral("Donate and become our Hero!"), {65, 226}, text);
    Label7 = link(CyPanel1, "Label7", QStringLiteral("Be Nice And Click Here To Donate"), {65, 274});
    Label8 = label(CyPanel1, "Label8", QStringLiteral("Please Donate To Support Our Free Software..."),
                   {65, 322}, text);
    Label5->installEventFilter(this);
    Label7->installEventFilter(this);

    const auto button = [this](const char *name, const QString &caption, const QRect &at, const QString &glyph) {
        auto *b = new GradientButton(CyPanel1);
        b->setObjectName(QLatin1String(name));
        b->setText(glyph + QStringLiteral("  ") + caption);
        b->setGradient(Qt::white, QColor(0xC0, 0xC0, 0xC0));
        b->setFont(makeFont(QStringLiteral("Calibri Light"), 16));
        b->setCursor(Qt::PointingHandCursor);
        b->setGeometry(at);
        return b;
    };
    btnUpdates = button("btnUpdates", QStringLiteral("Check Tarvolo Updates"), {20, 405, 213, 34},
                        QStringLiteral("\u21BB"));
    btnWebview2Update = button("btnWebview2Update", QStringLiteral("Check Webview2 Updates"),
                               {264, 405, 213, 34}, QStringLiteral("\u21BB"));
    btnClose = button("btnClose", QStringLiteral("Close"), {536, 405, 83, 34}, QStringLiteral("\u2715"));

    // Every button ends the window once its own action is done.
    connect(btnUpdates, &QToolButton::clicked, this, [this] {
        QPointer<TfrmAbout> self(this);
        btnUpdatesClick();
        if (self)
            reject();
    });
    connect(btnWebview2Update, &QToolButton::clicked, this, [this] {
        QPointer<TfrmAbout> self(this);
        btnWebview2UpdateClick();
        if (self)
            reject();
    });
    connect(btnClose, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    Label3->setText(TWVLoader::AvailableBrowserVersion());
    Label3->adjustSize();
    if (frmParent)
        move(frmParent->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label5) {
            Label5Click();
            return true;
        }
        if (watched == Label7) {
            Label7Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::openInNewTab(const QString &address)
{
    if (frmParent) {
        frmParent->navigateURL = address;
        frmParent->createFrame();
    }
    reject();
}

void TfrmAbout::Label5Click()
{
    openInNewTab(MakerSite::baseUrl());
}

void TfrmAbout::Label7Click()
{
    openInNewTab(MakerSite::donationPage());
}

void TfrmAbout::btnUpdatesClick()
{
    dispatchPendingMessages();
    checkForNewVersion();
    dispatchPendingMessages();
}

void TfrmAbout::checkForNewVersion()
{
    QPointer<TfrmAbout> self(this);
    const WaitedHttpAnswer answer = waitedHttpGet(*m_http, QUrl(MakerSite::versionFile()), activeUserAgent(),
                                                  MAX_VERSION_FILE_BYTES, transferTimeoutMs);
    if (!self)
        return;
    const UpdateVerdict verdict = judgeUpdateAnswer(answer, builtInVersion());
    switch (verdict.kind) {
    case UpdateVerdict::Kind::Silent:
        return;
    case UpdateVerdict::Kind::Unreachable:
    case UpdateVerdict::Kind::UpToDate:
        showMessage(verdict.message, MessageKind::Information, this);
        return;
    case UpdateVerdict::Kind::Offer:
        if (confirm(verdict.message, this) && self)
            openInNewTab(MakerSite::downloadPage());
        return;
    }
}

void TfrmAbout::btnWebview2UpdateClick()
{
    // The engine comes with the system's Qt WebEngine package: compare the
    // installed version with the one the package archive offers.
    dispatchPendingMessages();
    QPointer<TfrmAbout> self(this);
    const QString output = readPolicyShowingProgress();
    // Closed while the package archive was asked: the answer goes unsaid.
    if (!self || !isVisible())
        return;
    const PackagePolicy policy = parseAptPolicy(output);
    if (policy.installed.isEmpty() || policy.installed == QLatin1String("(none)") || policy.candidate.isEmpty()) {
        showMessage(QStringLiteral("The version of the installed Qt WebEngine package could not be read."),
                    MessageKind::Information, this);
    } else if (policy.installed == policy.candidate || policy.candidate == QLatin1String("(none)")) {
        showMessage(QStringLiteral("Qt WebEngine %1 is up to date.").arg(policy.installed),
                    MessageKind::Information, this);
    } else {
        const QString newer = QStringLiteral("Qt WebEngine %1 is available (installed: %2).")
                                  .arg(policy.candidate, policy.installed);
        const bool updaterFound = [] {
            for (const DesktopTool &tool : softwareUpdaters())
                if (!QStandardPaths::findExecutable(tool.program).isEmpty())
                    return true;
            return false;
        }();
        if (!updaterFound)
            showMessage(newer + QStringLiteral("\r\n\r\nUpdate it with the system's package manager."),
                        MessageKind::Information, this);
        else if (confirm(newer + QStringLiteral("\r\n\r\nOpen the software updater now?"), this))
            startFirstInstalled(softwareUpdaters());
    }
    dispatchPendingMessages();
}

QString TfrmAbout::readPolicyShowingProgress()
{
    if (!readEnginePackagePolicy)
        return QString();
    // The query may take seconds: the window keeps painting and can be
    // closed, and the button says what is going on.
    const QString caption = btnWebview2Update->text();
    btnWebview2Update->setText(QStringLiteral("\u21BB  Checking\u2026"));
    btnWebview2Update->setEnabled(false);
    btnUpdates->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QPointer<TfrmAbout> self(this);
    const QString output = readEnginePackagePolicy();
    QGuiApplication::restoreOverrideCursor();
    if (self) {
        btnWebview2Update->setText(caption);
        btnWebview2Update->setEnabled(true);
        btnUpdates->setEnabled(true);
    }
    return output;
}

void showAboutWindow()
{
    if (!frmAbout)
        frmAbout = new TfrmAbout(frmParent);
    KeepAlive::exec(frmAbout);
}
