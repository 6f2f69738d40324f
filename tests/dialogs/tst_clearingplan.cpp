// The clearing of the ticked kinds against a recording engine: the order of
// the requests, the pauses, the messages for refused requests and the kinds
// this engine keeps nothing of; the differences of the close-time clearing.
#include "dialogs/ClearingPlan.h"

#include <QTest>

// Registers the choices struct so it can be used as a QTest data column.
Q_DECLARE_METATYPE(DeleteHistoryChoices)

namespace {

// Short log names for the kinds. The refuse list uses the same names, and a value outside the enum
// gives an empty name.
QString nameOf(BrowsingDataKind kind)
{
    switch (kind) {
    case BrowsingDataKind::Cookies: return "cookies";
    case BrowsingDataKind::BrowsingHistory: return "history";
    case BrowsingDataKind::DownloadHistory: return "downloads";
    case BrowsingDataKind::HttpCache: return "cache";
    case BrowsingDataKind::SiteStorage: return "storage";
    case BrowsingDataKind::Passwords: return "passwords";
    case BrowsingDataKind::Autofill: return "autofill";
    case BrowsingDataKind::SiteSettings: return "settings";
    }
    return {};
}

// Writes every request and pause into one line: "delete-cookies", a kind's
// name, "|" for a pause. Kinds named in `refuse` are refused.
class RecordingEngine final : public ClearingEngine
{
public:
    QStringList log;
    QStringList refuse;
    // When set, deleteAllCookies returns false while still logging the call.
    bool cookieDeletionFails = false;

    bool deleteAllCookies() override
    {
        log << "delete-cookies";
        return !cookieDeletionFails;
    }
    // A kind in refuse is refused before the nothing-stored check, so refusing passwords yields a
    // failure message instead of a nothing-stored name.
    ClearRequest clear(BrowsingDataKind kind) override
    {
        log << nameOf(kind);
        if (refuse.contains(nameOf(kind)))
            return ClearRequest::Refused;
        if (kind == BrowsingDataKind::Passwords || kind == BrowsingDataKind::Autofill
            || kind == BrowsingDataKind::SiteSettings)
            return ClearRequest::NothingStored;
        return ClearRequest::Accepted;
    }
    // A pause of any length other than CLEARING_PAUSE_MS logs "wrong pause", so a wrong length
    // breaks the expected log.
    void pause(int ms) override { log << (ms == CLEARING_PAUSE_MS ? "|" : "wrong pause"); }
};

DeleteHistoryChoices none()
{
    // Every one of the seven choices is false.
    return {false, false, false, false, false, false, false};
}

} // namespace

class TestClearingPlan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requestsPausesAndMessages_data()
    {
        QTest::addColumn<DeleteHistoryChoices>("choices");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("refuse");
        QTest::addColumn<bool>("cookieDeletionFails");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("nothingStored");

        const int dialog = int(ClearingMode::Dialog), onClose = int(ClearingMode::OnClose);
        // A default-constructed struct is used as all ticked, as the first row's log shows.
        const DeleteHistoryChoices all;
        DeleteHistoryChoices images = none();
        images.images = true;
        DeleteHistoryChoices cookies = none();
        cookies.cookies = true;
        DeleteHistoryChoices lastOnly = none();
        lastOnly.siteSettings = true;

        // A cookie tick makes deleteAllCookies run just before the Cookies request. The images
        // tick asks for both cache and storage, and the three nothing-stored kinds are listed by
        // their display names.
        QTest::newRow("dialog, all ticked")
            << all << dialog << QStringList() << false
            << "delete-cookies cookies | history | downloads | cache storage | passwords | autofill | settings"
            << QStringList()
            << QStringList{"Passwords and other Sign-in data", "Autofill data", "Site Settings"};
        // In dialog mode each of the six kinds that comes before site settings gets its pause
        // whether ticked or not. On close, kinds that are not ticked get neither a request nor a
        // pause, and no pause follows the last kind.
        QTest::newRow("dialog, nothing ticked pauses six times")
            << none() << dialog << QStringList() << false << "| | | | | |" << QStringList() << QStringList();
        QTest::newRow("on close, nothing ticked does nothing")
            << none() << onClose << QStringList() << false << "" << QStringList() << QStringList();
        QTest::newRow("on close, the last kind is not followed by a pause")
            << lastOnly << onClose << QStringList() << false << "settings" << QStringList()
            << QStringList{"Site Settings"};
        QTest::newRow("images refused twice, two messages")
            << images << dialog << QStringList{"cache", "storage"} << false << "| | | cache storage | | |"
            << QStringList{"Tarvolo could not clear Cache Storage.", "Tarvolo could not clear Local Storage."}
            << QStringList();
        QTest::newRow("on close, images pause once")
            << images << onClose << QStringList() << false << "cache storage |" << QStringList() << QStringList();
        // A failed deleteAllCookies is reported only on close, where the refused Cookies request
        // then adds a second, identical message.
        QTest::newRow("dialog: failed cookie deletion is not told")
            << cookies << dialog << QStringList() << true << "delete-cookies cookies | | | | | |"
            << QStringList() << QStringList();
        QTest::newRow("on close: failed cookie deletion is told, and again for the kind")
            << cookies << onClose << QStringList{"cookies"} << true << "delete-cookies cookies |"
            << QStringList{"Tarvolo could not clear Cookies.", "Tarvolo could not clear Cookies."}
            << QStringList();
        // Refusal messages keep the request order, each with its own wording.
        QTest::newRow("every message in order")
            << all << dialog << QStringList{"history", "downloads", "passwords", "autofill", "settings"} << false
            << "delete-cookies cookies | history | downloads | cache storage | passwords | autofill | settings"
            << QStringList{"Tarvolo could not clear Browsing History.", "Tarvolo could not clear Download History.",
                           "Tarvolo could not clear Password Data.", "Tarvolo could not clear Autofill Data.",
                           "Tarvolo could not clear Site Setting Data."}
            << QStringList();
    }
    void requestsPausesAndMessages()
    {
        QFETCH(DeleteHistoryChoices, choices);
        QFETCH(int, mode);
        QFETCH(QStringList, refuse);
        QFETCH(bool, cookieDeletionFails);
        QFETCH(QString, log);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, nothingStored);

        RecordingEngine engine;
        engine.refuse = refuse;
        engine.cookieDeletionFails = cookieDeletionFails;
        QStringList told;
        // The callback receives each refusal as it happens, and the returned run keeps the same
        // list along with the nothing-stored names.
        const ClearingRun run = clearSelectedKinds(choices, ClearingMode(mode), engine,
                                                   [&](const QString &m) { told << m; });
        QCOMPARE(engine.log.join(' '), log);
        QCOMPARE(told, messages);
        QCOMPARE(run.refusals, messages);
        QCOMPARE(run.nothingStored, nothingStored);
    }
};

QTEST_GUILESS_MAIN(TestClearingPlan)
#include "tst_clearingplan.moc"
