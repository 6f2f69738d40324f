#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
struct TWVAuthRequest;

// The prompt for a server's basic-authentication request. OK is enabled only
// while both fields hold text; closing the prompt any other way than OK
// cancels the request. The credentials go into the request and nowhere else.
class TTBasicUserAuthForm : public QDialog
{
    Q_OBJECT
public:
    TTBasicUserAuthForm(QWidget *owner, TWVAuthRequest *args);
    ~TTBasicUserAuthForm() override;

    QLabel *InfoLbl = nullptr;
    QLabel *URILbl = nullptr;
    QLabel *UsernameLbl = nullptr;
    QLineEdit *UsernameEdt = nullptr;
    QLabel *PasswordLbl = nullptr;
    QLineEdit *PasswordEdt = nullptr;
    QWidget *ButtonPnl = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    bool okPressed() const { return FOkPressed; }
    // The request is answered elsewhere (or went away): the prompt writes nothing more.
    void detach() { FArgs = nullptr; }

    // Shows the prompt and waits for it to close; tests replace this to
    // type and press buttons instead of a user.
    static std::function<void(TTBasicUserAuthForm *)> &runner();

    // Answers the engine's request over `owner`'s window: the prompt runs
    // modally, since the engine waits inside its event; without OK the
    // request is cancelled. `shown` (if given) follows the prompt while it is open.
    static void ask(QWidget *owner, TWVAuthRequest &args, QPointer<TTBasicUserAuthForm> *shown = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    void FormShow();
    void UsernameEdtChange();
    void OkBtnClick();
    void CancelBtnClick();
    void done(int result) override; // every way of closing passes here

private:
    void layoutControls();

    TWVAuthRequest *FArgs = nullptr;
    bool FOkPressed = false;
};
