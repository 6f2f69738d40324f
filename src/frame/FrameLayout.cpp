// The frame's controls: tool bar with its two button groups and the address
// box, the engine host, and the side panel of let-through requests.
#include "frame/TFrameChild.h"

#include "frame/FilterResultsPanel.h"

#include "engine/TWVBrowser.h"
#include "engine/TWVWindowParent.h"
#include "look/AddressBox.h"
#include "look/GradientButton.h"
#include "look/ImageListIcons.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Describes one tool-bar button: the frame member that receives the created button, its object
// name (also the key for its icon), fixed width in pixels, hint text, and a glyph used when no
// icon name is found.
struct ButtonSpec
{
    // A pointer to member lets makeButtons write, and toolbarButtons read, the same fields of
    // whichever frame runs them.
    GradientButton *TFrameChild::*member;
    const char *name;
    int width;
    const char *hint;
    const char *glyph;
};

// The order here is the left-to-right order in Panel3 and the order the left group has in
// toolbarButtons.
const ButtonSpec LEFT_BUTTONS[] = {
    {&TFrameChild::btnDDWindows, "btnDDWindows", 25, "Web Apps", "\u25BE"},
    {&TFrameChild::btnRequestNewWindow, "btnRequestNewWindow", 52, "Popup New Window", "\u229E"},
    {&TFrameChild::btnNewTab, "btnNewTab", 52, "Add New Tab", "+"},
    {&TFrameChild::btnBack, "btnBack", 52, "Go Back", "\u2190"},
    {&TFrameChild::btnForward, "btnForward", 52, "Go Forward", "\u2192"},
    {&TFrameChild::btnRefresh, "btnRefresh", 52, "Refresh Page", "\u27F3"},
    {&TFrameChild::btnHome, "btnHome", 52, "Home", "\u2302"},
};

// These widths sum to 58+49+52+49+49+49+25 = 331, exactly Panel2's fixed width, so changing one
// means changing Panel2's width too. btnAdBlocker has an empty glyph, so without an icon it shows
// no text from this table.
const ButtonSpec RIGHT_BUTTONS[] = {
    {&TFrameChild::btnAdBlocker, "btnAdBlocker", 58, "Ad-Blocker", ""},
    {&TFrameChild::btnScreenshot, "btnScreenshot", 49, "Take Snapshot", "\u25A3"},
    {&TFrameChild::btnMediaPlayer, "btnMediaPlayer", 52, "Media-Player", "\u25B6"},
    {&TFrameChild::btnTools, "btnTools", 49, "Tools...", "\u2692"},
    {&TFrameChild::btnSettings, "btnSettings", 49, "Settings...", "\u2699"},
    {&TFrameChild::btnCloseAll, "btnCloseAll", 49, "Close Tab", "\u2715"},
    {&TFrameChild::btnDDClose, "btnDDClose", 25, "Resources", "\u25BE"},
};

// Without autoFillBackground the palette's Window colour would not be painted behind the child
// widgets.
QWidget *colouredPanel(const char *name, const QColor &colour, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
    return panel;
}

// Each status picture starts hidden; the navigation handlers show one at a time.
QLabel *statusImage(const char *name, QSize size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    return label;
}

} // namespace

// The widgets are built first, then the engine wrapper and its connections, then the menus.
// buildCommandMenus connects to WVBrowser1 and the tool buttons, so it must come after both.
TFrameChild::TFrameChild(QWidget *owner)
    : QFrame(owner)
{
    resize(971, 652);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    buildBody();
    // The tool bar keeps its fixed height, while Splitter1, with stretch 1, takes all remaining
    // height.
    layout->addWidget(Panel1);
    layout->addWidget(Splitter1, 1);

    WVBrowser1 = new TWVBrowser(this);
    connectBrowserEvents();
    buildCommandMenus();
    connect(btnAdBlocker, &QToolButton::clicked, this, &TFrameChild::btnAdBlockerClick);
    // pnlAdList exists only after buildBody, so this connection depends on that call having run.
    connect(pnlAdList->btnHide, &QPushButton::clicked, this, &TFrameChild::btnHideClick);
}

TFrameChild::~TFrameChild() = default;

void TFrameChild::buildToolbar()
{
    Panel1 = colouredPanel("Panel1", QColor(0xF4, 0xF4, 0xF4), this);
    // 41 pixels matches the fixed height makeButtons gives every button.
    Panel1->setFixedHeight(41);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    Panel3 = colouredPanel("Panel3", QColor(0xEE, 0xEE, 0xEE), Panel1);
    Panel3->setFixedWidth(392);
    auto *left = new QHBoxLayout(Panel3);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);

    Panel2 = colouredPanel("Panel2", QColor(0xEE, 0xEE, 0xEE), Panel1);
    Panel2->setFixedWidth(331);
    auto *right = new QHBoxLayout(Panel2);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);

    // A generic lambda lets both arrays, of their own array types, pass through the same loop.
    // Each button is stored through spec.member before it joins the layout, so later code can
    // reach it by member.
    auto makeButtons = [this](const auto &specs, QWidget *group, QHBoxLayout *into) {
        for (const ButtonSpec &spec : specs) {
            auto *button = new GradientButton(group);
            button->setObjectName(QLatin1String(spec.name));
            button->setFixedSize(spec.width, 41);
            const QString picture = ImageListIcons::toolbarIconName(QLatin1String(spec.name));
            if (!picture.isEmpty()) {
                button->setIcon(QIcon::fromTheme(picture));
                // The 25-pixel drop-down buttons get 16x16 icons, and every wider button gets
                // 24x24.
                button->setIconSize(spec.width > 30 ? QSize(24, 24) : QSize(16, 16));
            } else {
                button->setText(QString::fromUtf8(spec.glyph));
            }
            // The hint is kept as a property rather than set as the tooltip, so applyToolbarHints
            // can switch tooltips on and off from it.
            button->setProperty("hintText", QString::fromLatin1(spec.hint));
            this->*(spec.member) = button;
            into->addWidget(button);
        }
    };
    makeButtons(LEFT_BUTTONS, Panel3, left);
    btnRequestNewWindow->setGradient(Qt::white, QColor(0xC0, 0xC0, 0xC0));
    btnNewTab->setEnabled(false); // until this frame's first navigation completes

    imgAnimate = statusImage("imgAnimate", QSize(57, 39), Panel3);
    imgAnimateDark = statusImage("imgAnimateDark", QSize(24, 24), Panel3);
    imgComplete = statusImage("imgComplete", QSize(24, 24), Panel3);
    left->addWidget(imgAnimate);
    left->addWidget(imgAnimateDark);
    left->addWidget(imgComplete);
    left->addStretch(1);

    makeButtons(RIGHT_BUTTONS, Panel2, right);
    // This loosens the fixed 58-pixel size makeButtons set, so the button can grow horizontally.
    btnAdBlocker->setMinimumWidth(58);
    btnAdBlocker->setMaximumWidth(QWIDGETSIZE_MAX);
    btnAdBlocker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    edtAddress = new TAddressBox(Panel1);
    edtAddress->setObjectName(QStringLiteral("edtAddress"));

    bar->addWidget(Panel3);
    // Only the address box has a stretch factor, so it takes the width left between the two
    // fixed-width groups.
    bar->addWidget(edtAddress, 1);
    bar->addWidget(Panel2);
    // In the page the engine's key path opens the find bar; from the tool
    // bar and the address box this shortcut does.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), Panel1, this, &TFrameChild::showFindBar,
                  Qt::WidgetWithChildrenShortcut);
}

void TFrameChild::buildBody()
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background: #0080C0; }"));

    WVWindowParent1 = new TWVWindowParent(Splitter1);
    WVWindowParent1->setObjectName(QStringLiteral("WVWindowParent1"));

    // The panel is handed btnAdBlocker, which buildToolbar creates, so buildBody must run after
    // buildToolbar.
    pnlAdList = new FilterResultsPanel(btnAdBlocker, Splitter1);
    Splitter1->addWidget(WVWindowParent1);
    Splitter1->addWidget(pnlAdList);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // 656 + 315 = 971, the frame's starting width. The panel is hidden at once, so the view fills
    // the splitter until the panel is shown.
    Splitter1->setSizes({656, 315});
    pnlAdList->hide();
}

// Buttons come back in table order, left group first, read through the same member pointers; every
// member must already be set by buildToolbar.
QList<GradientButton *> TFrameChild::toolbarButtons() const
{
    QList<GradientButton *> buttons;
    for (const ButtonSpec &spec : LEFT_BUTTONS)
        buttons << this->*(spec.member);
    for (const ButtonSpec &spec : RIGHT_BUTTONS)
        buttons << this->*(spec.member);
    return buttons;
}

void TFrameChild::applyToolbarHints(bool on)
{
    for (GradientButton *button : toolbarButtons())
        button->setToolTip(on ? button->property("hintText").toString() : QString());
}
