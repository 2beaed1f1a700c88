// The user book keeps its file's connection and statements between operations. Measured as the chat
// screens meet it: one person looked up by user id in a book of 5,000 people, the friend search
// over the same book, saving a downloaded book of 5,000 people as the sign-in does, a name a message
// claims checked against the same book (a claim is never another person's name); and the
// sender store (a row for every message taken in) after 5,000 messages of 50 people: a sender's
// row for a chat, and a sender's newest named row, as a circle chat's rows and the names ask.
#include "core/AppDelegate.h"
#include "im/QX_AddressListServers.h"
#include "im/QX_EMMessageExtDB.h"
#include "im/QX_EMUserBookDB.h"
#include "im/QX_PersonNames.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Sqlite.h"
#include "platform/ui/Application.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kPeople = 5000;

// Fills the signed-in user's book in one transaction (the store itself writes row by row).
void fillBook(QX_EMUserBookDB *book) {
    SqliteDatabase db;
    if (!db.open(book->databasePath())) {
        return;
    }
    db.exec(QStringLiteral("BEGIN"));
    const QString table = QStringLiteral("'%") + book->keyString() + QStringLiteral("%'");
    for (int i = 1; i <= kPeople; ++i) {
        db.execute(QStringLiteral("insert into ") + table +
                       QStringLiteral(" (userId,name,isFriends,blacklist) values (?,?,?,?)"),
                   {QString::number(i), QStringLiteral("Person %1").arg(i), QStringLiteral("1"),
                    QStringLiteral("0")});
    }
    db.exec(QStringLiteral("COMMIT"));
    db.close();
}

// User 12 signed in on a phone of its own, with the stores made anew, until it goes.
struct SignedInPhone {
    SignedInPhone() {
        Container::setHome(home.path());
        session.idUser = QStringLiteral("12");
        Application::shared().setDelegate(&session);
        QX_StoreDB::resetAllShared();
    }
    ~SignedInPhone() {
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(nullptr);
    }
    QTemporaryDir home;
    AppDelegate session;
};

// A read of a person's row from the file: each of the 5,000 is asked for in turn, and the book keeps
// the rows it read only up to its size, so no look-up finds a kept row.
void BM_UserBookLookupAmong5000(benchmark::State &state) {
    const SignedInPhone phone;
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    fillBook(book);

    int i = 0;
    for (auto _ : state) {
        const QX_UserBookEntity person = book->getOneUserBookModelWithUserId(QString::number(1 + (i * 997) % kPeople));
        benchmark::DoNotOptimize(person.name);
        ++i;
    }
}
BENCHMARK(BM_UserBookLookupAmong5000)->Unit(benchmark::kMicrosecond);

void BM_ClaimedNameCheckedAmong5000(benchmark::State &state) {
    const SignedInPhone phone;
    fillBook(QX_EMUserBookDB::defaultUserBookDB());
    for (auto _ : state) {
        benchmark::DoNotOptimize(QX_PersonNames::showableClaimedName(QStringLiteral("99999"), QStringLiteral("夜跑小王")));
    }
}
BENCHMARK(BM_ClaimedNameCheckedAmong5000)->Unit(benchmark::kMicrosecond);

void BM_UserBookSearchAmong5000(benchmark::State &state) {
    const SignedInPhone phone;
    QX_EMUserBookDB *book = QX_EMUserBookDB::defaultUserBookDB();
    fillBook(book);

    qint64 found = 0;
    for (auto _ : state) {
        const auto groups = book->selectUserBookModelWithLikeString(QStringLiteral("son 42"));
        found = groups.value(QStringLiteral("P")).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(BM_UserBookSearchAmong5000)->Unit(benchmark::kMillisecond);

// Goal: under 100 ms for 5,000 people.
void BM_UserBookSaveOf5000AsSignInDoes(benchmark::State &state) {
    const SignedInPhone phone;
    QList<QX_UserBookEntity> people;
    for (int i = 1; i <= kPeople; ++i) {
        QX_UserBookEntity person;
        person.userId = QString::number(i);
        person.name = QStringLiteral("Person %1").arg(i);
        person.isFriends = QStringLiteral("1");
        people.append(person);
    }
    QX_AddressListServers servers;
    for (auto _ : state) {
        servers.saveDataWithDataMutArray(people);
    }
}
BENCHMARK(BM_UserBookSaveOf5000AsSignInDoes)->Unit(benchmark::kMillisecond);

// The sender store after 5,000 messages from 50 people in a circle (a row each, as the hub writes
// them), looked up as a circle chat's row and a name do.
struct SenderStore {
    SenderStore() {
        Container::setHome(home.path());
        session.idUser = QStringLiteral("12");
        Application::shared().setDelegate(&session);
        QX_StoreDB::resetAllShared();
        store = QX_EMMessageExtDB::defaultEMMessageExtDB();
        const SqliteDatabase::SharedBatch together;
        for (int i = 0; i < 5000; ++i) {
            QX_EMMessageExtEntity row;
            row.fromId = QString::number(1000 + i % 50);
            row.fromName = QStringLiteral("同学%1").arg(i % 50);
            row.fromToId = QStringLiteral("1000000000001");
            row.keyString = row.fromId + row.fromToId;
            store->insertNewMessageExtEntityWithEntity(row);
        }
    }
    ~SenderStore() {
        QX_StoreDB::resetAllShared();
        Application::shared().setDelegate(nullptr);
    }
    QTemporaryDir home;
    AppDelegate session;
    QX_EMMessageExtDB *store = nullptr;
};

void BM_SenderRowAmong5000(benchmark::State &state) {
    SenderStore senders;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            senders.store->getOneMessageExtEntitylWithKeyString(QString::number(1000 + i++ % 50) + "1000000000001").fromName);
    }
}
BENCHMARK(BM_SenderRowAmong5000)->Unit(benchmark::kMicrosecond);

void BM_SendersNewestNamedRowAmong5000(benchmark::State &state) {
    SenderStore senders;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            senders.store->getLatestNamedMessageExtEntityWithFromId(QString::number(1000 + i++ % 50)).fromName);
    }
}
BENCHMARK(BM_SendersNewestNamedRowAmong5000)->Unit(benchmark::kMicrosecond);

}  // namespace
