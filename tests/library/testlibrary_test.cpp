// The test library, on SQLite and on PostgreSQL: whole tests in and out, one copy per record, the
// listing, refusals that leave a library untouched, two writers at once and a lost server.
#include "library/testlibrary.h"
#include "records/recordimage.h"
#include "tests/library/libraryplace.h"
#include "tests/support/filefaults.h"
#include "tests/support/recordbuilder.h"
#include "verdict/verdict.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <thread>

namespace {

// A full record of `device` tested on 2026-12-day at hour:05:07.
QByteArray Record(const QString& device, int day, int hour = 14) {
    auto rec = MakeFullRecord();
    SetStatus(*rec, "ZR-1234",
              DateStamp{7, 5, static_cast<uint8_t>(hour), static_cast<uint8_t>(day), 12, 26});
    rec->SetDeviceInfo(diDeviceID, device);
    rec->Loads[6].HasData = 0;
    return EncodeTestRecord(*rec);
}

// A profile declaring `declared` J for every load at 150 J.
TVerdictBasis Basis(double declared) {
    TVerdictBasis basis;
    basis.profile.name = QStringLiteral("Maker X200");
    basis.setting.selected = 150.0;
    basis.setting.declared.fill(declared);
    return basis;
}

class TestLibraryTest : public ::testing::Test {
protected:
    std::unique_ptr<TTestLibrary> OpenLibrary() {
        QString why;
        auto library = TTestLibrary::Open(location, why);
        EXPECT_TRUE(library) << why.toStdString();
        return library;
    }
    std::unique_ptr<LibraryPlace> place = MakeLibraryPlace();
    QString location = place->NewLocation();
};

TEST_F(TestLibraryTest, KeepsATestWholeAndStoresARecordOnce) {
    const QByteArray bytes = Record(QStringLiteral("DEF-0042"), 8);
    auto rec = RecordFromBytes(bytes);
    const double delivered25 = DeliveredEnergy(rec->Loads[0], 0);
    qint64 id = 0;
    {
        auto library = OpenLibrary();
        const TAddResult added = library->Add(bytes, Basis(delivered25));
        ASSERT_EQ(added.outcome, TAddOutcome::Added) << added.why.toStdString();
        id = added.id;
        const TAddResult again = library->Add(bytes, Basis(1.0));
        EXPECT_EQ(again.outcome, TAddOutcome::AlreadyPresent);
        EXPECT_EQ(again.id, id);
    }
    auto library = OpenLibrary(); // a new connection sees what the first one stored
    EXPECT_EQ(library->RecordBytes(id), bytes);
    EXPECT_FALSE(library->RecordBytes(id + 1));
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(library->FindBySha256(sha.toUpper()), id);

    const std::vector<TLibraryTest> tests = library->List();
    ASSERT_EQ(tests.size(), 1u);
    const TLibraryTest& test = tests[0];
    EXPECT_EQ(test.sha256, sha);
    EXPECT_EQ(test.deviceInfo[diDeviceID], QStringLiteral("DEF-0042"));
    for (int slot = 1; slot < DEVICE_INFO_SLOTS; ++slot)
        EXPECT_EQ(test.deviceInfo[slot], rec->GetDeviceInfo(static_cast<TDeviceInfoSlot>(slot)));
    EXPECT_EQ(test.testedAt, QStringLiteral("2026-12-08T14:05:07"));
    EXPECT_EQ(test.analyzerId, QStringLiteral("ZR-1234"));
    for (int load = 0; load < 6; ++load)
        EXPECT_EQ(test.delivered[load], DeliveredEnergy(rec->Loads[load], load)) << load;
    EXPECT_FALSE(test.delivered[6]);
    EXPECT_EQ(test.choice, (TVerdictChoice{QStringLiteral("Maker X200"), 150.0}));
    EXPECT_EQ(test.LoadsTested(), 6);
    // Checked against the delivered energy of 25 ohms: the loads that delivered more or less fail.
    EXPECT_EQ(test.verdict, RecordVerdict(*rec, Basis(delivered25).setting, {}).overall);
    EXPECT_EQ(library->Devices()[0].lastVerdict, test.verdict);
}

TEST_F(TestLibraryTest, ListsNewestFirstAndByDevice) {
    auto library = OpenLibrary();
    const qint64 older = library->Add(Record(QStringLiteral("DEF-1"), 3)).id;
    const qint64 other = library->Add(Record(QStringLiteral("DEF-2"), 5)).id;
    const qint64 newer = library->Add(Record(QStringLiteral("DEF-1"), 3, 16)).id;
    const qint64 newest = library->Add(Record(QStringLiteral("DEF-1"), 20)).id;

    auto ids = [](const std::vector<TLibraryTest>& tests) {
        std::vector<qint64> out;
        for (const TLibraryTest& t : tests)
            out.push_back(t.id);
        return out;
    };
    EXPECT_EQ(ids(library->List()), (std::vector<qint64>{newest, other, newer, older}));
    EXPECT_EQ(ids(library->List(QStringLiteral("DEF-1"))), (std::vector<qint64>{newest, newer, older}));
    EXPECT_TRUE(library->List(QStringLiteral("DEF-9")).empty());
    EXPECT_FALSE(library->List()[0].choice); // none was made
    EXPECT_EQ(library->List()[0].verdict, TOverallVerdict::NoCheck);

    const TAddResult passed = library->Add(Record(QStringLiteral("DEF-2"), 5, 9), Basis(0.0));
    ASSERT_EQ(passed.outcome, TAddOutcome::Added);
    const std::vector<TLibraryDevice> devices = library->Devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].deviceInfo[diDeviceID], QStringLiteral("DEF-1"));
    EXPECT_EQ(devices[0].lastTestedAt, QStringLiteral("2026-12-20T14:05:07"));
    EXPECT_EQ(devices[0].tests, 3);
    EXPECT_EQ(devices[1].lastTestedAt, QStringLiteral("2026-12-05T14:05:07"));
    EXPECT_EQ(devices[1].tests, 2);
    EXPECT_EQ(devices[1].lastVerdict, TOverallVerdict::NoCheck); // the newest one has no choice
}

TEST_F(TestLibraryTest, RefusesANewerOrForeignLibraryAndLeavesItUntouched) {
    OpenLibrary()->Add(Record(QStringLiteral("DEF-1"), 3));
    place->Exec(
        location,
        {QStringLiteral("UPDATE library_info SET schema_version = %1").arg(LIBRARY_SCHEMA_VERSION + 1)});
    const QByteArray before = place->IsPostgres() ? QByteArray() : ReadBytes(location);

    QString why;
    EXPECT_FALSE(TTestLibrary::Open(location, why));
    EXPECT_TRUE(why.contains(QStringLiteral("newer version"))) << why.toStdString();
    if (!place->IsPostgres()) {
        EXPECT_EQ(ReadBytes(location), before);
    }
    place->Exec(location,
                {QStringLiteral("UPDATE library_info SET schema_version = %1").arg(LIBRARY_SCHEMA_VERSION)});
    EXPECT_EQ(OpenLibrary()->List().size(), 1u);

    const QString foreign = place->NewLocation();
    place->Exec(foreign, {QStringLiteral("CREATE TABLE notes (text VARCHAR(10))")});
    EXPECT_FALSE(TTestLibrary::Open(foreign, why));
    EXPECT_TRUE(why.contains(QStringLiteral("not a test library"))) << why.toStdString();
    if (place->IsPostgres())
        return;
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.sqlite"));
    WriteBytes(garbage, QByteArray(4096, 'x'));
    EXPECT_FALSE(TTestLibrary::Open(garbage, why));
    EXPECT_TRUE(why.contains(QStringLiteral("not a test library"))) << why.toStdString();
    EXPECT_EQ(ReadBytes(garbage), QByteArray(4096, 'x'));
}

// A library of the first schema called a test of any number of loads within the limit a pass.
TEST_F(TestLibraryTest, AnOlderLibraryJudgesItsTestsAgainOnOpening) {
    const auto full = MakeFullRecord();
    TVerdictBasis within = Basis(0.0); // a profile this program does not know: each load as delivered
    for (int load = 0; load < LOAD_COUNT; ++load)
        within.setting.declared[load] = DeliveredEnergy(full->Loads[load], load);
    std::vector<qint64> ids;
    {
        auto library = OpenLibrary();
        // Six loads within the limit; all seven; six far outside; no choice made.
        ids.push_back(library->Add(Record(QStringLiteral("DEF-1"), 3), within).id);
        ids.push_back(library->Add(EncodeTestRecord(*full), within).id);
        ids.push_back(library->Add(Record(QStringLiteral("DEF-3"), 5), Basis(1.0)).id);
        ids.push_back(library->Add(Record(QStringLiteral("DEF-4"), 6)).id);
    }
    QStringList downgrade{
        QStringLiteral("UPDATE tests SET verdict = 'pass' WHERE verdict IS NOT NULL AND id <> %1")
            .arg(ids[2]),
        QStringLiteral("UPDATE library_info SET schema_version = 1")};
    if (place->IsPostgres())
        downgrade << QStringLiteral("ALTER TABLE tests ALTER COLUMN verdict TYPE VARCHAR(4)");
    place->Exec(location, downgrade);

    auto library = OpenLibrary();
    std::map<qint64, TOverallVerdict> verdicts;
    for (const TLibraryTest& test : library->List())
        verdicts[test.id] = test.verdict;
    EXPECT_EQ(verdicts[ids[0]], TOverallVerdict::Incomplete);
    EXPECT_EQ(verdicts[ids[1]], TOverallVerdict::Pass); // seven loads, its profile unknown here: kept
    EXPECT_EQ(verdicts[ids[2]], TOverallVerdict::Fail);
    EXPECT_EQ(verdicts[ids[3]], TOverallVerdict::NoCheck);
    // Stored for good, and new tests store the longer word.
    EXPECT_EQ(library->Add(Record(QStringLiteral("DEF-5"), 7), within).outcome, TAddOutcome::Added);
    library.reset();
    library = OpenLibrary();
    EXPECT_EQ(library->List(QStringLiteral("DEF-1"))[0].verdict, TOverallVerdict::Incomplete);
    EXPECT_EQ(library->List(QStringLiteral("DEF-5"))[0].verdict, TOverallVerdict::Incomplete);
}

TEST_F(TestLibraryTest, AFailedAddLeavesTheLibraryAsItWas) {
    auto library = OpenLibrary();
    const qint64 kept = library->Add(Record(QStringLiteral("DEF-1"), 3)).id;

    const TAddResult shortRecord = library->Add(Record(QStringLiteral("DEF-1"), 4).left(1000));
    EXPECT_EQ(shortRecord.outcome, TAddOutcome::Refused);
    EXPECT_FALSE(shortRecord.why.isEmpty());

    // The write fails after the test's row went in, at its loads.
    place->Exec(location, place->FailLoadWrites());
    const TAddResult failed = library->Add(Record(QStringLiteral("DEF-2"), 5));
    EXPECT_EQ(failed.outcome, TAddOutcome::Failed);
    EXPECT_TRUE(failed.why.contains(QStringLiteral("disk full"))) << failed.why.toStdString();

    const std::vector<TLibraryTest> tests = library->List();
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].id, kept);
    EXPECT_EQ(library->Add(Record(QStringLiteral("DEF-1"), 3)).outcome, TAddOutcome::AlreadyPresent);
}

// Two programs importing the same records at once: each record ends up stored once, and neither
// writer fails ("database is locked", or a record the other one stored meanwhile).
TEST_F(TestLibraryTest, TwoWritersOnOneFileQueueInsteadOfFailing) {
    OpenLibrary();
    std::vector<QByteArray> records;
    for (int day = 1; day <= 12; ++day)
        records.push_back(Record(QStringLiteral("DEF-%1").arg(day % 3), day));
    std::latch start(2);
    std::array<std::vector<TAddResult>, 2> results;
    auto import = [&](int writer) {
        QString why;
        auto library = TTestLibrary::Open(location, why);
        start.arrive_and_wait();
        if (!library)
            return;
        for (const QByteArray& bytes : records)
            results[writer].push_back(library->Add(bytes));
    };
    std::thread first(import, 0), second(import, 1);
    first.join();
    second.join();

    int added = 0;
    for (const auto& writer : results) {
        ASSERT_EQ(writer.size(), records.size());
        for (const TAddResult& r : writer) {
            EXPECT_NE(r.outcome, TAddOutcome::Failed) << r.why.toStdString();
            added += r.outcome == TAddOutcome::Added;
        }
    }
    EXPECT_EQ(added, 12);
    EXPECT_EQ(OpenLibrary()->List().size(), 12u);
}

// A database server that goes away while the program runs: a write fails with the server's reason
// and stores nothing, and the library works again once the server is back.
TEST_F(TestLibraryTest, AServerThatGoesAwayFailsClearlyAndIsUsedAgainWhenBack) {
    if (!place->IsPostgres())
        GTEST_SKIP() << "a library file has no server";
    auto library = OpenLibrary();
    ASSERT_EQ(library->Add(Record(QStringLiteral("DEF-1"), 3)).outcome, TAddOutcome::Added);
    const QString server = qEnvironmentVariable("CORVEX_TEST_POSTGRES");
    const QString database = QUrl(location).path().mid(1);
    auto allowConnections = [&](bool allow) {
        QStringList statements{QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                                   .arg(database, allow ? QStringLiteral("true") : QStringLiteral("false"))};
        if (!allow)
            statements << QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                         "WHERE datname = '%1'")
                              .arg(database);
        place->Exec(server, statements);
    };
    allowConnections(false);
    const TAddResult failed = library->Add(Record(QStringLiteral("DEF-2"), 4));
    EXPECT_EQ(failed.outcome, TAddOutcome::Failed);
    EXPECT_TRUE(failed.why.contains(QStringLiteral("could not be stored"))) << failed.why.toStdString();
    EXPECT_TRUE(library->List().empty());
    EXPECT_FALSE(library->LastError().isEmpty());

    allowConnections(true);
    EXPECT_EQ(library->Add(Record(QStringLiteral("DEF-2"), 4)).outcome, TAddOutcome::Added);
    EXPECT_EQ(library->List().size(), 2u);

    QString why;
    EXPECT_FALSE(TTestLibrary::Open(QStringLiteral("postgresql://nobody:secret@127.0.0.1:1/none"), why));
    EXPECT_TRUE(why.contains(QStringLiteral("postgresql://nobody:***@127.0.0.1:1/none")))
        << why.toStdString();
}

} // namespace

// A disk that fills up during an import, and a library file the account may not write: the test is
// refused with the reason, and every test stored before is still there.
TEST_F(TestLibraryTest, AFullDiskOrAReadOnlyFileLosesNothing) {
    if (place->IsPostgres())
        GTEST_SKIP() << "the server's disk is the server's";
    {
        auto library = OpenLibrary();
        ASSERT_EQ(library->Add(Record(QStringLiteral("DEF-1"), 3)).outcome, TAddOutcome::Added);
        TAddResult full;
        {
            FileSizeLimit fullDisk(QFileInfo(location).size() + 4096);
            full = library->Add(Record(QStringLiteral("DEF-2"), 4));
        }
        EXPECT_EQ(full.outcome, TAddOutcome::Failed);
        EXPECT_TRUE(full.why.contains(QStringLiteral("could not be stored"))) << full.why.toStdString();
        EXPECT_EQ(library->List().size(), 1u);
    }
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    QFile::setPermissions(QFileInfo(location).path(), all); // only the file itself is read-only
    SetWritableByEveryone(location, false);
    const int outcome = RunWithoutPrivileges([&] {
        QString why;
        auto library = TTestLibrary::Open(location, why);
        if (!library)
            return 11;
        const TAddResult added = library->Add(Record(QStringLiteral("DEF-3"), 5));
        if (added.outcome != TAddOutcome::Failed)
            return 12;
        return library->List().size() == 1 ? 0 : 13;
    });
    SetWritableByEveryone(location, true);
    EXPECT_EQ(outcome, 0); // listed as it is, and the add refused
    EXPECT_EQ(OpenLibrary()->List().size(), 1u);
}
