// Saved passwords against a real Secret Service (gnome-keyring on a D-Bus
// session bus of the test's own): the keyring store, saving a submitted
// sign-in with its notice, filling it on the same site only, private tabs,
// the Password Manager page and clearing.
#include "app/TBrowserTab.h"
#include "app/TfrmParent.h"
#include "engine/BrowsingData.h"
#include "engine/TWVBrowser.h"
#include "engine/TWVLoader.h"
#include "engine/WalletPage.h"
#include "frame/NoticeBar.h"
#include "frame/TFrameChild.h"
#include "look/GradientButton.h"
#include "platform/KeyringPasswords.h"
#include "support/BrowserFixture.h"
#include "support/TestApp.h"
#include "support/TestSessionBus.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

// The form posts to /welcome.html. That page's "Welcome" title is what the tests wait for to know
// a submission arrived.
const char *const LOGIN_PAGE = R"(<title>Sign in</title>
<form id=f method=post action="/welcome.html">
  <input id=user name=user type=text>
  <input id=pw name=pw type=password>
  <button id=go type=submit>Sign in</button>
</form>)";

// A page of another site with the sign-in page in a frame; the frame says
// what its password field holds after a while.
const char *const FRAMED_LOGIN = R"(<title>Framed</title><script>
window.addEventListener('message', function (e) { document.title = 'framed:' + e.data; });
</script><iframe src="%1"></iframe>)";
// This page has no form. After 2500 ms it posts its password field's value, or "(empty)", to the
// parent page, which puts it in the title.
const char *const REPORTING_LOGIN = R"(<title>Sign in</title>
<input id=user type=text><input id=pw type=password>
<script>setTimeout(function () {
  parent.postMessage(document.getElementById('pw').value || '(empty)', '*');
}, 2500);</script>)";

// A sign-in page whose script notes every value its fields ever hold; its
// password fields are off screen and hidden.
const char *const WATCHING_LOGIN = R"(<title>Sign in</title>
<form id=f><input id=user type=text>
<input id=pw type=password style="position:absolute; left:-5000px">
<input id=hidden-pw type=password style="opacity:0"></form>
<script>
var seen = [];
function note(e) { if (e.target.value) seen.push(e.target.value); }
document.addEventListener('input', note, true);
document.addEventListener('change', note, true);
setInterval(function () {
  for (const id of ['user', 'pw', 'hidden-pw']) {
    const v = document.getElementById(id).value;
    if (v && seen.indexOf(v) < 0) seen.push(v);
  }
}, 20);
</script>)";

// The keyring's answers, waited for.
struct Keyring
{
    // The pointer stays null until initTestCase takes it from the engine's loader.
    KeyringPasswords *passwords;

    // Each call waits, turning the event loop through waitUntil, until the asynchronous callback
    // answers. An unanswered call returns an empty result.
    QList<KeyringPasswords::Credential> lookup(const QString &site)
    {
        std::optional<QList<KeyringPasswords::Credential>> found;
        passwords->lookup(site, [&](KeyringPasswords::Status status, QList<KeyringPasswords::Credential> c) {
            QVERIFY2(status.ok, qPrintable(status.error));
            found = c;
        });
        waitUntil([&] { return found.has_value(); });
        return found.value_or(QList<KeyringPasswords::Credential>{});
    }
    // The first part holds the saved site and user pairs, and the second holds the sites marked
    // never to save.
    std::pair<QList<SavedSignIn>, QStringList> list()
    {
        std::optional<std::pair<QList<SavedSignIn>, QStringList>> found;
        passwords->list([&](KeyringPasswords::Status status, QList<SavedSignIn> s, QStringList never) {
            QVERIFY2(status.ok, qPrintable(status.error));
            found = std::make_pair(s, never);
        });
        waitUntil([&] { return found.has_value(); });
        return found.value_or(std::pair<QList<SavedSignIn>, QStringList>{});
    }
    // The Saved result carries the status, the unchanged and never flags, and the previous
    // password, all of which the tests below inspect.
    KeyringPasswords::Saved save(const QString &site, const QString &user, const QString &password)
    {
        std::optional<KeyringPasswords::Saved> saved;
        passwords->save(site, user, password, [&](KeyringPasswords::Saved s) { saved = s; });
        waitUntil([&] { return saved.has_value(); });
        return saved.value_or(KeyringPasswords::Saved{});
    }
    void settle()
    {
        // Calls run in order: a list answered means everything before it ran.
        list();
    }
};

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT
    TestSessionBus bus;
    std::unique_ptr<BrowserFixture> fx;
    Keyring keyring{nullptr};

    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(fx->server.port()); }
    // The server and path stay the same under the host name "localhost", which makes it a
    // different site for saving and filling.
    QUrl otherSite(const QString &path) const
    {
        QUrl url = fx->server.url(path);
        url.setHost(QStringLiteral("localhost"));
        return url;
    }
    TBrowserTab *openTab(const QUrl &url)
    {
        // When a tab opened, the test waits until its navigation is done; a null tab is returned
        // unchanged.
        TBrowserTab *tab = fx->openWindowOn(url);
        if (tab)
            waitUntil([tab] { return !tab->FBrowser->IsNavigating(); });
        return tab;
    }
    // Loads the sign-in page anew and waits until it is there.
    void reloadLogin(TBrowserTab *tab)
    {
        // Setting the title to 'leaving' first means the wait below cannot be met by the old
        // page's "Sign in" title.
        evaluateScript(tab, "document.title = 'leaving'; 1");
        tab->FBrowser->Navigate(fx->server.url("/login.html"));
        QVERIFY(waitUntil([&] {
            return !tab->FBrowser->IsNavigating() && tab->FBrowser->view()->title() == QStringLiteral("Sign in");
        }));
    }
    static QString value(TBrowserTab *tab, const char *id)
    {
        return evaluateScript(tab, QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id))).toString();
    }
    static NoticeBar *notice(TBrowserTab *tab)
    {
        // Only a visible notice counts, so a hidden or dismissed bar reads as no notice.
        for (NoticeBar *bar : tab->FBrowserFrame->findChildren<NoticeBar *>(QStringLiteral("SignInNotice")))
            if (bar->isVisible())
                return bar;
        return nullptr;
    }
    static void clickOn(TBrowserTab *tab, const char *id) { clickInPage(tab, QLatin1String(id)); }
    // The fields as a script of the page fills them, then the user's click on "Sign in".
    void signIn(TBrowserTab *tab, const QString &user, const QString &password)
    {
        // A script fills the fields rather than typing them. The click on "go" is the only act
        // here that goes through the user's path.
        evaluateScript(tab, QStringLiteral("document.getElementById('user').value = %1;"
                                           "document.getElementById('pw').value = %2; 1")
                                .arg(jsString(user), jsString(password)));
        clickOn(tab, "go");
        QVERIFY(waitUntil([&] { return tab->FBrowser->view()->title() == QStringLiteral("Welcome"); }));
    }
    // Backslashes are escaped before quotes. The reverse order would double the backslash just
    // added before a quote and end the string early. For example, it's becomes 'it\'s'.
    static QString jsString(const QString &text)
    {
        QString quoted = text;
        quoted.replace('\\', "\\\\").replace('\'', "\\'");
        return "'" + quoted + "'";
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        // Without a bus and a keyring the whole case is skipped, and cleanup() then sees a null
        // fx.
        if (!bus.start(&why) || !bus.startKeyring(&why))
            QSKIP(qPrintable("no Secret Service can run here: " + why));
        fx = std::make_unique<BrowserFixture>();
        QVERIFY(fx->startEngine());
        keyring.passwords = fx->loader->passwords();
        fx->server.route("/login.html", HttpResponse::html(LOGIN_PAGE));
        fx->server.route("/welcome.html", HttpResponse::page("Welcome"));
        fx->server.route("/reporting-login.html", HttpResponse::html(REPORTING_LOGIN));
        fx->server.route("/watching-login.html", HttpResponse::html(WATCHING_LOGIN));
        fx->server.route("/framed.html",
                         HttpResponse::html(QString::fromLatin1(FRAMED_LOGIN)
                                                .arg(fx->server.url("/reporting-login.html").toString())
                                                .toUtf8()));
    }

    void cleanup()
    {
        if (!fx)
            return;
        std::optional<bool> done;
        // Every test starts with an empty keyring, and private mode set by one test does not carry
        // over.
        keyring.passwords->removeAll([&](KeyringPasswords::Status) { done = true; });
        waitUntil([&] { return done.has_value(); });
        if (fx->window())
            fx->window()->FPrivateMode = false;
    }

    void theKeyringKeepsSignInsBySiteAndUser()
    {
        const QString a = QStringLiteral("https://a.example"), b = QStringLiteral("https://b.example");
        QVERIFY(keyring.save(a, "ann", "first").status.ok);
        // Saving the same password again reports it as unchanged.
        KeyringPasswords::Saved again = keyring.save(a, "ann", "first");
        QVERIFY(again.unchanged);
        // A changed password reports the one it replaced, which is what undo restores.
        KeyringPasswords::Saved changed = keyring.save(a, "ann", "second");
        QVERIFY(changed.previous == std::optional<QString>("first"));
        QVERIFY(!changed.unchanged);
        // The non-ASCII letter, quotes and angle brackets must come back exactly as saved.
        QVERIFY(keyring.save(a, "bob", "p\u00e4ss \"'<>").status.ok);
        QVERIFY(keyring.save(b, "ann", "other").status.ok);
        // One item per site and user: the newest first.
        const QList<KeyringPasswords::Credential> ofA = keyring.lookup(a);
        QCOMPARE(ofA.size(), 2);
        QCOMPARE(ofA.first().userName, QStringLiteral("bob"));
        QCOMPARE(ofA.first().password, QStringLiteral("p\u00e4ss \"'<>"));
        QCOMPARE(ofA.last().password, QStringLiteral("second"));

        // Undo puts back what the save replaced.
        keyring.passwords->restore(a, "ann", std::optional<QString>("first"));
        keyring.passwords->restore(b, "ann", std::nullopt);
        keyring.settle();
        for (const KeyringPasswords::Credential &c : keyring.lookup(a))
            QCOMPARE(c.password, c.userName == "ann" ? QStringLiteral("first") : QStringLiteral("p\u00e4ss \"'<>"));
        QVERIFY(keyring.lookup(b).isEmpty());

        // A site never to save for saves nothing.
        keyring.passwords->setNever(b, true);
        // A never-marked site reports never and stores nothing. list() then gives the pairs
        // without passwords and b as the only never-site.
        QVERIFY(keyring.save(b, "ann", "x").never);
        QVERIFY(keyring.lookup(b).isEmpty());
        const auto [signIns, never] = keyring.list();
        QVERIFY(signIns == (QList<SavedSignIn>{{a, "ann"}, {a, "bob"}}));
        QCOMPARE(never, QStringList{b});
    }

    void aSubmittedSignInIsSavedWithANoticeAndFilledOnTheSameSite()
    {
        TBrowserTab *tab = openTab(fx->server.url("/login.html"));
        QVERIFY(tab);
        signIn(tab, "ann@example.org", "correct horse");
        QVERIFY(waitUntil([&] { return notice(tab) != nullptr; }));
        QCOMPARE(notice(tab)->text(), "Password saved for " + site() + " (ann@example.org).");
        const QList<KeyringPasswords::Credential> saved = keyring.lookup(site());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().userName, QStringLiteral("ann@example.org"));
        QCOMPARE(saved.first().password, QStringLiteral("correct horse"));

        // Filled once the user clicks into the form, not before.
        reloadLogin(tab);
        // After a full second the field is still empty, so nothing is filled before the user acts.
        QTest::qWait(1000);
        QCOMPARE(value(tab, "pw"), QString());
        clickOn(tab, "user");
        QVERIFY(waitUntil([&] { return value(tab, "pw") == "correct horse"; }));
        QCOMPARE(value(tab, "user"), QStringLiteral("ann@example.org"));
        // Submitting the filled form again keeps the keyring as it is, unannounced.
        notice(tab)->dismiss();
        // Submitting the unchanged filled form gives an unchanged save, and no notice comes back.
        clickOn(tab, "go");
        QVERIFY(waitUntil([&] { return tab->FBrowser->view()->title() == QStringLiteral("Welcome"); }));
        QTest::qWait(500);
        QVERIFY(!notice(tab));
    }

    void undoAndNeverForThisSite()
    {
        TBrowserTab *tab = openTab(fx->server.url("/login.html"));
        QVERIFY(tab);
        signIn(tab, "ann", "one");
        QVERIFY(waitUntil([&] { return notice(tab) != nullptr; }));
        // Undo removes the save, and settle() makes sure the removal has run before the lookup.
        notice(tab)->findChild<GradientButton *>("btnUndoSave")->click();
        keyring.settle();
        QVERIFY(keyring.lookup(site()).isEmpty());

        reloadLogin(tab);
        signIn(tab, "ann", "two");
        QVERIFY(waitUntil([&] { return notice(tab) != nullptr; }));
        // Never empties the site's sign-ins and adds the site to the never list. The third sign-in
        // below saves nothing and shows no notice.
        notice(tab)->findChild<GradientButton *>("btnNeverSave")->click();
        keyring.settle();
        QVERIFY(keyring.lookup(site()).isEmpty());
        QCOMPARE(keyring.list().second, QStringList{site()});

        reloadLogin(tab);
        signIn(tab, "ann", "three");
        QTest::qWait(800);
        keyring.settle();
        QVERIFY(keyring.lookup(site()).isEmpty());
        QVERIFY(!notice(tab));
    }

    void nothingIsSavedWhileTheSwitchIsOff()
    {
        TBrowserTab *tab = openTab(fx->server.url("/login.html"));
        QVERIFY(tab);
        // With autosave switched off on the browser, a full sign-in leaves the keyring empty and
        // shows no notice.
        tab->FBrowser->SetPasswordAutosaveEnabled(false);
        signIn(tab, "ann", "secret");
        QTest::qWait(800);
        keyring.settle();
        QVERIFY(keyring.lookup(site()).isEmpty());
        QVERIFY(!notice(tab));
    }

    void noFillOnAnotherSiteInAFrameOrOverHttp()
    {
        keyring.save(site(), "ann", "secret");
        // The same page under another host name is another site.
        TBrowserTab *tab = openTab(otherSite("/login.html"));
        QVERIFY(tab);
        clickOn(tab, "user");
        // A click on another host's copy of the page, plus a wait, still leaves the password
        // empty.
        QTest::qWait(1500);
        QCOMPARE(value(tab, "pw"), QString());

        // The sign-in page of the site inside a page of another site.
        tab->FBrowser->Navigate(otherSite("/framed.html"));
        // The long timeout covers the frame's 2.5-second delay on top of loading both pages.
        QVERIFY(waitUntil([&] { return tab->FBrowser->view()->title().startsWith("framed:"); }, 20000));
        QCOMPARE(tab->FBrowser->view()->title(), QStringLiteral("framed:(empty)"));

        // Saved over https, the same host and port over http gets nothing.
        keyring.passwords->removeAll();
        // The saved origin differs from site() only in the scheme. The http page on the same host
        // and port gets nothing.
        keyring.save(QStringLiteral("https://127.0.0.1:%1").arg(fx->server.port()), "ann", "secret");
        reloadLogin(tab);
        clickOn(tab, "user");
        QTest::qWait(1500);
        QCOMPARE(value(tab, "pw"), QString());
    }

    // Nothing of a saved sign-in is in the page until the user acts on the
    // form; a field the page hides or puts off screen is never filled.
    void aPageReadsNothingBeforeTheUserActs()
    {
        // The page notes every value its fields hold, through input and change events and a 20 ms
        // poll. A value filled and then cleared would still appear in seen.
        keyring.save(site(), "ann", "secret");
        keyring.settle();
        TBrowserTab *tab = openTab(fx->server.url("/watching-login.html"));
        QVERIFY(tab);
        QTest::qWait(2500);
        QCOMPARE(evaluateScript(tab, "seen.join(',')").toString(), QString());
        QCOMPARE(value(tab, "pw"), QString());
        clickOn(tab, "user");
        // After the click only the visible user field is filled. The off-screen and transparent
        // password fields stay empty.
        QVERIFY(waitUntil([&] { return value(tab, "user") == "ann"; }));
        QTest::qWait(300);
        QCOMPARE(value(tab, "pw"), QString()); // off screen
        QCOMPARE(value(tab, "hidden-pw"), QString());
    }

    // A submission the page makes itself, or a note it logs, saves nothing;
    // and a tab saves a few times a minute at most.
    void onlyTheUsersSubmissionsAreSaved()
    {
        TBrowserTab *tab = openTab(fx->server.url("/login.html"));
        QVERIFY(tab);
        // The script fills the fields, sends a synthetic submit event and calls requestSubmit,
        // whose submit the added listener cancels, then logs a console line. None of these saves
        // anything.
        evaluateScript(tab, "document.getElementById('user').value = 'forged';"
                            "document.getElementById('pw').value = 'made-up';"
                            "const f = document.getElementById('f');"
                            "f.addEventListener('submit', e => e.preventDefault());"
                            "f.dispatchEvent(new Event('submit', {bubbles: true, cancelable: true}));"
                            "f.requestSubmit();"
                            "console.debug('tarvolo:sign-in-submitted:'); 1");
        QTest::qWait(800);
        keyring.settle();
        QVERIFY(keyring.lookup(site()).isEmpty());

        // The capture lives in a world of its own, not the extensions' one.
        bool done = false;
        QVariant seen;
        // The capture function is not visible from ApplicationWorld, so scripts running there
        // cannot call it.
        tab->FBrowser->page()->runJavaScript("typeof window.__tarvoloTakeSignIn", QWebEngineScript::ApplicationWorld,
                                             [&](const QVariant &v) { seen = v, done = true; });
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(seen.toString(), QStringLiteral("undefined"));

        // Four user sign-ins in a row update one item, and only "attempt 3" is stored, so the
        // fourth save within the tab's limit is dropped.
        for (int i = 1; i <= 4; ++i) {
            reloadLogin(tab);
            signIn(tab, "ann", QStringLiteral("attempt %1").arg(i));
        }
        QTest::qWait(800);
        keyring.settle();
        const QList<KeyringPasswords::Credential> saved = keyring.lookup(site());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().password, QStringLiteral("attempt 3"));
    }

    void privateTabsNeitherSaveNorFill()
    {
        // A first tab is opened so that a window exists to create the private tab in.
        QVERIFY(openTab(fx->server.url("/welcome.html")));
        keyring.save(site(), "ann", "secret");
        // Private mode is set before createFrame, so the new tab gets an off-the-record profile.
        fx->window()->FPrivateMode = true;
        fx->window()->navigateURL = fx->server.url("/login.html").toString();
        fx->window()->createFrame();
        QVERIFY(fx->waitForTabs(2));
        TBrowserTab *tab = fx->window()->activeTab();
        QVERIFY(tab->FBrowser->profile()->isOffTheRecord());
        QVERIFY(fx->waitForLoaded(tab, fx->server.url("/login.html")));
        QTest::qWait(1500);
        QCOMPARE(value(tab, "pw"), QString());
        signIn(tab, "bob", "private");
        QTest::qWait(800);
        keyring.settle();
        const QList<KeyringPasswords::Credential> saved = keyring.lookup(site());
        // Bob's private sign-in was not saved; only Ann's earlier item remains.
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().userName, QStringLiteral("ann"));
    }

    void thePasswordManagerListsShowsAndDeletes()
    {
        // The angle brackets in the password check that the page shows it as text. The never-site
        // must be listed too.
        keyring.save(site(), "ann", "s3cret<b>");
        keyring.save(QStringLiteral("https://b.example"), "bob", "b-pass-9");
        keyring.passwords->setNever(QStringLiteral("https://never.example"), true);
        keyring.settle();
        TBrowserTab *tab = openTab(fx->server.url("/welcome.html"));
        QVERIFY(tab);
        tab->FBrowser->Navigate(QUrl("edge://wallet/passwords"));
        const auto text = [tab] { return evaluateScript(tab, "document.body.innerText").toString(); };
        QVERIFY(waitUntil([&] { return text().contains("ann"); }));
        QVERIFY(text().contains(site()));
        QVERIFY(text().contains("https://b.example"));
        QVERIFY(text().contains("https://never.example"));
        // The list shows sites and users but neither password.
        QVERIFY(!text().contains("s3cret"));
        QVERIFY(!text().contains("b-pass-9"));

        // Show, on request, one password.
        const QString show = evaluateScript(tab, "document.querySelector('a.command').href").toString();
        QVERIFY2(show.contains("do=show"), qPrintable(show));
        tab->FBrowser->Navigate(QUrl(show));
        QVERIFY(waitUntil([&] { return text().contains("s3cret<b>"); }));
        QVERIFY(!text().contains("b-pass-9"));

        // A link without this run's token does nothing.
        QUrl forged = QUrl(show);
        // The run's token in the query is replaced, so the link carries a different value, and the
        // password must not appear.
        forged.setQuery(forged.query().replace(WalletPage::runToken(), "0000"));
        tab->FBrowser->Navigate(forged);
        QVERIFY(waitUntil([&] { return !tab->FBrowser->IsNavigating() && !text().contains("s3cret"); }));

        // Delete, and the page shows the list without it.
        const QString remove = evaluateScript(
            tab, "Array.from(document.querySelectorAll('a.command')).filter(a => a.href.includes('do=delete'))[0].href").toString();
        // The delete link may carry the site percent-encoded or as written.
        QVERIFY(remove.contains(QUrl::toPercentEncoding(site())) || remove.contains(site()));
        tab->FBrowser->Navigate(QUrl(remove));
        // After deleting, the page returns to the plain list address.
        QVERIFY(waitUntil([&] { return !tab->FBrowser->IsNavigating() && tab->FBrowser->Source() == "edge://wallet/passwords"; }));
        QVERIFY(waitUntil([&] { return !text().contains(site()) && text().contains("https://b.example"); }));
        QVERIFY(keyring.lookup(site()).isEmpty());
    }

    void clearingRemovesEverySignIn()
    {
        TBrowserTab *tab = openTab(fx->server.url("/welcome.html"));
        QVERIFY(tab);
        keyring.save(site(), "ann", "secret");
        keyring.passwords->setNever(QStringLiteral("https://never.example"), true);
        std::optional<bool> cleared;
        // Clearing the Passwords kind is accepted and reports success through the callback. It
        // also empties the never list, not only the sign-ins.
        QCOMPARE(clearBrowsingData(tab->FBrowser, BrowsingDataKind::Passwords, [&](bool ok) { cleared = ok; }),
                 ClearRequest::Accepted);
        QVERIFY(waitUntil([&] { return cleared.has_value(); }));
        QVERIFY(*cleared);
        const auto [signIns, never] = keyring.list();
        QVERIFY(signIns.isEmpty());
        QVERIFY(never.isEmpty());
    }

    void cleanupTestCase()
    {
        // fx is reset before the members are destroyed, so the engine ends while the bus still
        // runs.
        fx.reset();
    }
};

TARVOLO_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
