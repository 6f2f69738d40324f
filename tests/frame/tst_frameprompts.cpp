// The basic-authentication prompt and certificate errors.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "engine/TWVRequests.h"
#include "frame/CertificateExceptions.h"
#include "frame/TFrameChild.h"
#include "frame/TTBasicUserAuthForm.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>

// Tests the authentication form on its own and inside a real tab. One fixture, its local server
// and the engine are shared by every test in the class.
class TestFramePrompts : public QObject
{
    Q_OBJECT
    std::unique_ptr<BrowserFixture> fx;

    // Opens a new window on the fixture server's plain page and returns its tab, or null; each
    // caller checks the result with QVERIFY before using it.
    TBrowserTab *openTab() { return fx->openWindowOn(fx->server.url("/a.html")); }

    // Answers the prompt as a user would: types, then presses OK or closes it.
    static void answerWith(const QString &user, const QString &password, bool ok)
    {
        // Assigns the form's runner so the prompt is answered by this lambda instead of a person.
        // The lambda captures the three values by copy, so it can still run after this function
        // has returned.
        TTBasicUserAuthForm::runner() = [user, password, ok](TTBasicUserAuthForm *form) {
            // Shown first, because OK starts disabled and becomes enabled only once both fields
            // hold text.
            form->show();
            form->UsernameEdt->setText(user);
            form->PasswordEdt->setText(password);
            // OK writes the typed credentials into the request; closing counts as Cancel, as the
            // two form-only tests check.
            if (ok)
                form->OkBtn->click();
            else
                form->close();
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture lives for the whole class, and the engine starts before any route is added
        // or any tab is opened.
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        fx->server.route("/a.html", HttpResponse::page("Page A"));
        // One response, copied into two routes. The password contains a colon, but in Basic
        // authentication only the first colon splits the user from the password, so it must reach
        // the server intact.
        HttpResponse secret = HttpResponse::page("Secret");
        secret.authUser = "ann";
        secret.authPassword = "s3cr:t";
        fx->server.route("/secret.html", secret);
        // Its own user and realm, so no credentials the engine remembers apply.
        secret.authUser = "bob";
        secret.authRealm = "Other";
        fx->server.route("/other/secret.html", secret);
    }
    void cleanupTestCase() { fx.reset(); }

    // Builds the form alone, with no browser, and checks its fixed layout and the rule that OK
    // needs both a user name and a password.
    void promptEnablesOkOnlyWithBothFields()
    {
        TWVAuthRequest args;
        args.uri = QUrl("http://127.0.0.1/secret.html");
        TTBasicUserAuthForm form(nullptr, &args);
        QCOMPARE(form.windowTitle(), QString("User Authentication"));
        QCOMPARE(form.size(), QSize(537, 195));
        QCOMPARE(form.InfoLbl->text(), QString("Enter username and password :"));
        QCOMPARE(form.OkBtn->text(), QString("Ok"));
        QCOMPARE(form.CancelBtn->text(), QString("Cancel"));
        QCOMPARE(form.PasswordEdt->echoMode(), QLineEdit::Password);
        QCOMPARE(form.UsernameEdt->geometry(), QRect(120, 69, 377, 23));
        QVERIFY(form.OkBtn->x() < form.CancelBtn->x());
        form.show();
        QCOMPARE(form.URILbl->text(), QString("http://127.0.0.1/secret.html"));

        // Every case with an empty field keeps OK disabled: no text, the user name alone, and the
        // password cleared again.
        QVERIFY(!form.OkBtn->isEnabled());
        form.UsernameEdt->setText("ann");
        QVERIFY(!form.OkBtn->isEnabled());
        form.PasswordEdt->setText("x");
        QVERIFY(form.OkBtn->isEnabled());
        form.PasswordEdt->clear();
        QVERIFY(!form.OkBtn->isEnabled());
        form.resize(737, 195); // the edits stretch with the width
        // The edit takes all 200 pixels added to the width (537 to 737): 577 is the user edit's
        // 377 plus 200.
        QCOMPARE(form.PasswordEdt->width(), 577);

        // The close box cancels, like Cancel.
        form.close();
        // Closing sets Cancel and writes no credentials into the request.
        QVERIFY(args.Cancel);
        QVERIFY(args.UserName.isEmpty() && args.Password.isEmpty());
    }

    void okWritesTheCredentialsIntoTheRequest()
    {
        TWVAuthRequest args;
        // Cancel starts true so the test can see OK clear it.
        args.Cancel = true;
        TTBasicUserAuthForm form(nullptr, &args);
        form.show();
        form.UsernameEdt->setText("ann");
        form.PasswordEdt->setText("pw");
        form.OkBtn->click();
        QVERIFY(!args.Cancel);
        QCOMPARE(args.UserName, QString("ann"));
        QCOMPARE(args.Password, QString("pw"));
        // Besides filling the request, OK hides the form.
        QVERIFY(!form.isVisible());
    }

    // Through a real tab: the server asks for Basic credentials, the runner answers OK with the
    // right ones, and the page title proves the page loaded.
    void basicAuthPageLoadsAfterOk()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        answerWith("ann", "s3cr:t", true);
        tab->FBrowser->Navigate(fx->server.url("/secret.html"));
        QVERIFY(waitUntil([&] { return tab->FBrowser->DocumentTitle() == "Secret"; }));
        // Once the page has loaded, the frame's form is either gone or hidden.
        QVERIFY(tab->FBrowserFrame->FUserAuthFrm.isNull() || !tab->FBrowserFrame->FUserAuthFrm->isVisible());
    }

    void cancelShowsTheServersRefusal()
    {
        TBrowserTab *tab = openTab();
        QVERIFY(tab);
        // Uses the route with its own user and realm, so ann's credentials from the previous test
        // cannot apply. Closing the prompt lets the server's 401 page through.
        answerWith("bob", "wrong", false);
        tab->FBrowser->Navigate(fx->server.url("/other/secret.html"));
        QVERIFY(waitUntil([&] { return tab->FBrowser->DocumentTitle() == "401"; }));
        QCOMPARE(evaluateScript(tab, "document.body.innerText").toString(), QString("Unauthorized"));
    }

    void certificateErrorIsNeverAcceptedWithoutProceed()
    {
        TestHttpServer tls(TestHttpServer::Transport::Tls);
        if (!tls.isListening())
            QSKIP("no TLS server (openssl missing)");
        tls.route("/secure.html", HttpResponse::page("Secure"));
        tls.route("/again.html", HttpResponse::page("Again"));
        // Exceptions last for the whole run, so they are cleared before and after; a trusted host
        // left from another test would skip the prompt.
        CertificateExceptions::ofThisRun().clear();
        TBrowserTab *tab = openTab();
        QVERIFY(tab);

        // Back, the default: the page stays unloaded.
        fx->prompts.messages.clear();
        // Attached before Navigate so the completion is not missed.
        QSignalSpy done(tab->FBrowser, &TWVBrowser::NavigationCompleted);
        tab->FBrowser->Navigate(tls.url("/secure.html"));
        QVERIFY(waitUntil([&] { return !done.isEmpty() && !tab->FBrowser->IsNavigating(); }));
        // No choice is queued, so the prompt takes its default, Back. The test expects one warning
        // naming the host, no request reaching the server, and a completion that reports failure.
        QCOMPARE(fx->prompts.messages.size(), 1);
        QCOMPARE(fx->prompts.messages.first().kind, MessageKind::Warning);
        QVERIFY(fx->prompts.messages.first().text.contains("127.0.0.1"));
        QCOMPARE(tls.requestCount("/secure.html"), 0);
        QVERIFY(!done.last().at(0).toBool());

        // Proceed: the page loads, and the host is trusted for the rest of the run.
        fx->prompts.choiceAnswers.enqueue("Proceed");
        tab->FBrowser->Navigate(tls.url("/secure.html"));
        const bool loaded = waitUntil([&] { return tab->FBrowser->DocumentTitle() == "Secure"; });
        if (!loaded)
            qWarning() << fx->prompts.texts() << tab->FBrowser->DocumentTitle();
        QVERIFY(loaded);
        QCOMPARE(tls.requestCount("/secure.html"), 1);
        QVERIFY(CertificateExceptions::ofThisRun().isAllowed("127.0.0.1"));
        tab->FBrowser->Navigate(tls.url("/again.html"));
        QVERIFY(waitUntil([&] { return tab->FBrowser->DocumentTitle() == "Again"; }));
        QCOMPARE(fx->prompts.messages.size(), 2);
        CertificateExceptions::ofThisRun().clear();
    }
};

// The generated moc file is included after this because the Q_OBJECT class is declared in this
// source file.
TARVOLO_TEST_MAIN(TestFramePrompts)
#include "tst_frameprompts.moc"
