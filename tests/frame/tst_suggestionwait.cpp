// The list under the address box waits a moment for a source still looking:
// it is drawn once, with the answer, and never waits longer than its
// patience, however fast the keys come.
#include "frame/AddressSuggester.h"
#include "frame/SuggestionPopup.h"
#include "look/AddressBox.h"

#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// Each test builds its own Window over a SlowHistory that the test answers by hand.
class TestSuggestionWait : public QObject
{
    Q_OBJECT

    // A history that answers when the test says so.
    struct SlowHistory
    {
        // Set whenever history is asked for words it has no answer for. The answering hook reports
        // it, telling the suggester that a source is still looking.
        bool looking = false;
        // The only words for which history returns a row.
        QString answeredFor;
    };

    struct Window
    {
        QWidget widget;
        TAddressBox *box = nullptr;
        AddressSuggester *suggester = nullptr;
        int listsShown = 0;
    };

    // The hooks hold history by reference, so history must outlive the window; each test declares
    // history first. suggestions builds fresh AddressSuggestions on each call. listsShown counts
    // updates only while the popup is visible. Returns null if the window never becomes active,
    // because the key clicks need focus.
    std::unique_ptr<Window> openWindow(SlowHistory &history)
    {
        auto window = std::make_unique<Window>();
        auto *layout = new QVBoxLayout(&window->widget);
        window->box = new TAddressBox(&window->widget);
        layout->addWidget(window->box);
        AddressSuggester::Hooks hooks;
        hooks.suggestions = [&history] {
            SuggestionSources sources;
            sources.history = [&history](const QString &words, int) {
                if (history.answeredFor == words)
                    return QList<SuggestionCandidate>{{QStringLiteral("https://found.example/"), words, 0, -1}};
                history.looking = true;
                return QList<SuggestionCandidate>();
            };
            return AddressSuggestions(std::move(sources), QStringLiteral("https://search.example/?q="),
                                      SearchKeywords());
        };
        hooks.answering = [&history] { return history.looking; };
        window->suggester = new AddressSuggester(window->box, std::move(hooks));
        connect(window->suggester, &AddressSuggester::suggestionsUpdated, this, [w = window.get()] {
            if (w->suggester->popup()->isVisible())
                ++w->listsShown;
        });
        window->widget.show();
        window->widget.activateWindow();
        if (!QTest::qWaitForWindowActive(&window->widget))
            return nullptr;
        window->box->setFocus();
        return window;
    }

    // Ends the looking, sets the words to answer for, and tells the suggester that its sources
    // changed so it asks again.
    static void answer(SlowHistory &history, Window &window, const QString &text)
    {
        history.looking = false;
        history.answeredFor = text;
        window.suggester->sourcesChanged();
    }

    static QStringList shownUrls(const Window &window)
    {
        QStringList urls;
        for (const SuggestionRow &row : window.suggester->popup()->rows())
            urls << row.url;
        return urls;
    }

private Q_SLOTS:
    // Typing 'f' starts a lookup that history cannot answer. While it waits, the popup stays
    // hidden and is not up to date. Once answered, the found row and the search row are drawn in
    // one update.
    void theListWaitsForTheAnswerAndIsDrawnOnce()
    {
        SlowHistory history;
        auto window = openWindow(history);
        QVERIFY(window);
        QTest::keyClick(window->box, 'f');
        QElapsedTimer sinceKey;
        sinceKey.start();
        // Polls for up to five seconds until the history has been asked.
        while (!history.looking && sinceKey.elapsed() < 5000)
            QCoreApplication::processEvents();
        QVERIFY(history.looking);
        QVERIFY(!window->suggester->popup()->isVisible());
        QVERIFY(!window->suggester->isUpToDate());

        answer(history, *window, QStringLiteral("f"));
        QTRY_VERIFY(window->suggester->isUpToDate());
        QCOMPARE(shownUrls(*window),
                 (QStringList{QStringLiteral("https://found.example/"), QStringLiteral("https://search.example/?q=f")}));
        // One means no list was drawn before the answer came.
        QCOMPARE(window->listsShown, 1);
    }

    // A key comes every fifth of the patience, for at most twenty patiences or until the popup
    // shows. The list must show without the answer, with only the search row for the whole typed
    // text; the later answer adds the found row above it.
    void withoutAnAnswerTheListShowsWhatIsAtHandInTime()
    {
        SlowHistory history;
        auto window = openWindow(history);
        QVERIFY(window);
        QElapsedTimer sinceFirstKey;
        sinceFirstKey.start();
        QTest::keyClick(window->box, 'f');
        // Keys that keep coming do not put the list off (a slow host may
        // take longer than the patience; keys every 10 ms go on far beyond).
        while (sinceFirstKey.elapsed() < AddressSuggester::PATIENCE_MS * 20 && !window->suggester->popup()->isVisible()) {
            QTest::keyClick(window->box, 'o');
            QTest::qWait(AddressSuggester::PATIENCE_MS / 5);
        }
        QVERIFY(window->suggester->popup()->isVisible());
        QVERIFY(history.looking);
        QCOMPARE(shownUrls(*window), QStringList{QStringLiteral("https://search.example/?q=") + window->box->text()});

        // The answer that comes later is shown then.
        const QString typed = window->box->text();
        answer(history, *window, typed);
        // Retried, because the new answer reaches the list through events.
        QTRY_COMPARE(shownUrls(*window).size(), 2);
        QCOMPARE(shownUrls(*window).first(), QStringLiteral("https://found.example/"));
    }
};

QTEST_MAIN(TestSuggestionWait)
#include "tst_suggestionwait.moc"
