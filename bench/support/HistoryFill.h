#pragma once

// A history at the size of years of browsing, written straight into the
// store's tables from a fixed random start: 100,000 addresses (titles and
// addresses made from the hosts of the recorded request URLs when they are
// present) and 1,000,000 visits over 90 days, a few addresses getting most
// of them. Shared by the history benchmarks.
#include "storage/HistoryRanking.h"
#include "storage/HistoryStore.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace historyfill {

constexpr int ADDRESSES = 100'000;
constexpr int VISITS = 1'000'000;
constexpr quint32 RANDOM_START = 40;

inline const char *const kUrlPath = TARVOLO_SHARED_DATA_DIR "/request-urls.txt";

inline QStringList hostsFromRequestUrls()
{
    QFile file(QString::fromUtf8(kUrlPath));
    QStringList hosts;
    if (!file.open(QIODevice::ReadOnly))
        return hosts;
    while (!file.atEnd()) {
        const QString host = QUrl(QString::fromUtf8(file.readLine()).trimmed()).host();
        if (!host.isEmpty())
            hosts << host;
    }
    hosts.removeDuplicates();
    return hosts;
}

inline QString madeUpWord(QRandomGenerator &random)
{
    static const char *syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "te", "vo", "zi", "ba",
                                      "do", "fe", "gu", "hi", "jo", "pe", "qua", "ri", "sto", "wen"};
    QString word;
    const int count = 2 + int(random.bounded(3));
    for (int i = 0; i < count; ++i)
        word += QLatin1String(syllables[random.bounded(int(std::size(syllables)))]);
    return word;
}

struct Address
{
    QString url;
    QString title;
};

// Hosts of the recorded requests when present, else made-up ones; each
// address a page of a host, titled with words of the host and of its path.
inline std::vector<Address> makeAddresses(QRandomGenerator &random)
{
    QStringList hosts = hostsFromRequestUrls();
    if (hosts.isEmpty())
        for (int i = 0; i < 5000; ++i)
            hosts << QStringLiteral("www.%1.%2").arg(madeUpWord(random), i % 3 ? "com" : "org");
    std::vector<Address> addresses;
    addresses.reserve(ADDRESSES);
    for (int i = 0; i < ADDRESSES; ++i) {
        const QString host = hosts[random.bounded(int(hosts.size()))];
        const QString first = madeUpWord(random), second = madeUpWord(random);
        QStringList labels = host.split(QLatin1Char('.'));
        if (labels.size() > 1)
            labels.removeLast();
        if (labels.first() == QLatin1String("www"))
            labels.removeFirst();
        const QString site = labels.isEmpty() ? host : labels.last();
        addresses.push_back({QStringLiteral("https://%1/%2/%3-%4").arg(host, first, second).arg(i),
                             QStringLiteral("%1 %2 - %3").arg(first, second, site)});
    }
    return addresses;
}

inline bool run(QSqlQuery &query)
{
    if (query.exec())
        return true;
    qFatal("%s", qPrintable(query.lastError().text()));
    return false;
}

// Writes the rows the store would have written, in one transaction (a
// million single recordings would take many minutes to set up).
inline void fill(const QString &folder)
{
    { HistoryStore schema(folder); }
    QRandomGenerator random(RANDOM_START);
    const std::vector<Address> addresses = makeAddresses(random);
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    constexpr qint64 DAY_MS = 86'400'000;

    struct Tally
    {
        int visits = 0, typed = 0;
        qint64 last = 0;
        std::optional<double> frecency;
    };
    std::vector<Tally> tallies(addresses.size());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(folder + QLatin1Char('/') + HistoryStore::FILE_NAME);
    db.open();
    db.transaction();
    QSqlQuery visit(db);
    visit.prepare(QStringLiteral("INSERT INTO visits (address_id, visited_ms, kind) VALUES (?, ?, ?)"));
    struct Visit
    {
        qint64 ms;
        int address;
        VisitKind kind;
    };
    std::vector<Visit> visits;
    visits.reserve(VISITS);
    for (int i = 0; i < VISITS; ++i) {
        // A few addresses get most visits, as in real browsing.
        const int a = int(std::pow(random.generateDouble(), 3.0) * double(addresses.size()));
        const qint64 ms = nowMs - qint64(random.generateDouble() * 90.0 * DAY_MS);
        const double roll = random.generateDouble();
        visits.push_back({ms, a, roll < 0.1 ? VisitKind::Typed : roll < 0.15 ? VisitKind::Reload : VisitKind::Link});
    }
    // Written as the browser writes them: in the order they happened.
    std::sort(visits.begin(), visits.end(), [](const Visit &x, const Visit &y) { return x.ms < y.ms; });
    for (const auto &[ms, a, kind] : visits) {
        Tally &t = tallies[a];
        ++t.visits;
        t.typed += kind == VisitKind::Typed;
        t.last = std::max(t.last, ms);
        t.frecency = historyranking::frecencyWithVisit(t.frecency, ms, kind);
        visit.bindValue(0, a + 1);
        visit.bindValue(1, ms);
        visit.bindValue(2, int(kind));
        run(visit);
    }
    QSqlQuery address(db), words(db), trigrams(db);
    address.prepare(QStringLiteral("INSERT INTO addresses (id, url, title, visit_count, typed_count, last_visit_ms,"
                                   " frecency) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    words.prepare(QStringLiteral("INSERT INTO address_words (rowid, title, place) VALUES (?, ?, ?)"));
    trigrams.prepare(QStringLiteral("INSERT INTO address_trigrams (rowid, title, place) VALUES (?, ?, ?)"));
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        Tally &t = tallies[i];
        if (t.visits == 0) { // every address has at least one visit
            t.visits = 1;
            t.last = nowMs - qint64(random.generateDouble() * 90.0 * DAY_MS);
            t.frecency = historyranking::frecencyWithVisit(std::nullopt, t.last, VisitKind::Link);
            visit.bindValue(0, qint64(i + 1));
            visit.bindValue(1, t.last);
            visit.bindValue(2, 0);
            run(visit);
        }
        const QVariantList values{qint64(i + 1), addresses[i].url, addresses[i].title, t.visits, t.typed, t.last,
                                  *t.frecency};
        for (int v = 0; v < values.size(); ++v)
            address.bindValue(v, values[v]);
        run(address);
        for (QSqlQuery *index : {&words, &trigrams}) {
            index->bindValue(0, qint64(i + 1));
            index->bindValue(1, addresses[i].title);
            index->bindValue(2, historyranking::placeOf(addresses[i].url));
            run(*index);
        }
    }
    db.commit();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

} // namespace historyfill
