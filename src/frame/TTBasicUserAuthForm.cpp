#include "frame/TTBasicUserAuthForm.h"

#include "engine/TWVRequests.h"
#include "platform/KeepAlive.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int CLIENT_WIDTH = 537;
constexpr int CLIENT_HEIGHT = 195;
constexpr int EDIT_LEFT = 120;
constexpr int EDIT_RIGHT_MARGIN = CLIENT_WIDTH - (120 + 377);
constexpr int PANEL_HEIGHT = 35;

QLabel *label(const char *name, const QString &text, int x, int y, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // The address shown comes from the page: never read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QLatin1String(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

TTBasicUserAuthForm::TTBasicUserAuthForm(QWidget *owner, TWVAuthRequest *args)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , FArgs(args)
{
    setObjectName(QStringLiteral("TTBasicUserAuthForm"));
    setWindowTitle(QStringLiteral("User Authentication"));
    setModal(true);
    resize(CLIENT_WIDTH, CLIENT_HEIGHT);

    InfoLbl = label("InfoLbl", QStringLiteral("Enter username and password :"), 40, 16, this);
    URILbl = label("URILbl", QString(), 40, 37, this);
    UsernameLbl = label("UsernameLbl", QStringLiteral("Username"), 40, 72, this);
    PasswordLbl = label("PasswordLbl", QStringLiteral("Password"), 40, 120, this);
    UsernameEdt = new QLineEdit(this);
    UsernameEdt->setObjectName(QStringLiteral("UsernameEdt"));
    PasswordEdt = new QLineEdit(this);
    PasswordEdt->setObjectName(QStringLiteral("PasswordEdt"));
    PasswordEdt->setEchoMode(QLineEdit::Password);

    ButtonPnl = new QWidget(this);
    ButtonPnl->setObjectName(QStringLiteral("ButtonPnl"));
    OkBtn = new QPushButton(QStringLiteral("Ok"), ButtonPnl);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setEnabled(false);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), ButtonPnl);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    layoutControls();

    connect(UsernameEdt, &QLineEdit::textChanged, this, &TTBasicUserAuthForm::UsernameEdtChange);
    connect(PasswordEdt, &QLineEdit::textChanged, this, &TTBasicUserAuthForm::UsernameEdtChange);
    connect(OkBtn, &QPushButton::clicked, this, &TTBasicUserAuthForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TTBasicUserAuthForm::CancelBtnClick);
}

TTBasicUserAuthForm::~TTBasicUserAuthForm()
{
    // Typed secrets do not outlive the prompt in its edits.
    PasswordEdt->clear();
}

std::function<void(TTBasicUserAuthForm *)> &TTBasicUserAuthForm::runner()
{
    static std::function<void(TTBasicUserAuthForm *)> run = [](TTBasicUserAuthForm *form) {
        KeepAlive::exec(form);
    };
    return run;
}

void TTBasicUserAuthForm::ask(QWidget *owner, TWVAuthRequest &args, QPointer<TTBasicUserAuthForm> *shown)
{
    args.Cancel = true;
    QPointer<TTBasicUserAuthForm> form = new TTBasicUserAuthForm(owner, &args);
    if (shown)
        *shown = form;
    runner()(form);
    if (form) {
        form->detach();
        form->deleteLater();
    }
}

void TTBasicUserAuthForm::layoutControls()
{
    const int editWidth = qMax(100, width() - EDIT_LEFT - EDIT_RIGHT_MARGIN);
    UsernameEdt->setGeometry(EDIT_LEFT, 69, editWidth, 23);
    PasswordEdt->setGeometry(EDIT_LEFT, 117, editWidth, 23);
    ButtonPnl->setGeometry(0, height() - PANEL_HEIGHT, width(), PANEL_HEIGHT);
    // Inner margins 40, 5, 40, 5: OK at the left, Cancel at the right.
    OkBtn->setGeometry(40, 5, 120, 25);
    CancelBtn->setGeometry(ButtonPnl->width() - 40 - 120, 5, 120, 25);
}

void TTBasicUserAuthForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutControls();
}

void TTBasicUserAuthForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TTBasicUserAuthForm::FormShow()
{
    if (FArgs)
        URILbl->setText(FArgs->uri.toString());
    URILbl->adjustSize();
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void TTBasicUserAuthForm::UsernameEdtChange()
{
    OkBtn->setEnabled(!UsernameEdt->text().isEmpty() && !PasswordEdt->text().isEmpty());
}

void TTBasicUserAuthForm::OkBtnClick()
{
    if (!OkBtn->isEnabled())
        return;
    FOkPressed = true;
    if (FArgs) {
        FArgs->UserName = UsernameEdt->text();
        FArgs->Password = PasswordEdt->text();
        FArgs->Cancel = false;
    }
    accept();
}

void TTBasicUserAuthForm::CancelBtnClick()
{
    reject();
}

void TTBasicUserAuthForm::done(int result)
{
    if (!FOkPressed && FArgs)
        FArgs->Cancel = true;
    QDialog::done(result);
}
