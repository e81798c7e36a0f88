// The object database beside hand-written SQLite statements doing the same work (adding 10,000
// records with 9 pictures each fails above 1.5x), and the cost of delivering a change set for a
// large live result.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include "db/Database.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "support/Ratio.h"

namespace {

// Times filling an SQLite file with linked records and querying it, once through the object layer
// and once with raw SQLite calls. Database::open creates the tables from the schemas below, and
// both fills then write into a database opened the same way; the raw side borrows that database's
// own connection. The raw SQL spells out table and column names, so a change to a schema has to be
// carried over to the statements in fillByHand and in the hand-written query. Setup and removal of
// the temporary folders stay outside the measured stretch.
constexpr int kRecords = 10000;
// A fill by hand therefore writes 10,000 shares, 90,000 pictures and 90,000 list links. The
// message of the ratio benchmark repeats both numbers as text, so it has to change with them.
constexpr int kPictures = 9;

// The app's picture table (Reusable/Pics), declared again rather than taken from the app: the
// app's class gives every new picture a random iden in its constructor, work the hand-written
// side does not do and that is not the database's.
class Pic : public db::Object {
public:
    // The schema is a function-local static: it is built on the first call and keeps one address
    // for the rest of the program, which configFor relies on when it stores a pointer to it.
    static const db::ObjectSchema& schema() {
        static const db::ObjectSchema s = db::ObjectSchema::of<Pic>("Pics")
                                              .string("size150")
                                              .string("size300")
                                              .string("size800")
                                              .int64("status", 2)
                                              .owner("owner", "Share")
                                              .string("assetsId")
                                              .int64("photoId")
                                              .string("iden")
                                              .string("photoTime")
                                              .float32("size300Height")
                                              .date("createdAt")
                                              .optionalString("errorMsg")
                                              .optionalString("sessionId")
                                              .int64("taskId", -1)
                                              .primaryKey("iden")
                                              .build();
        return s;
    }
    Pic() : Object(schema()) {}
};

class Share : public db::Object {
public:
    // The list "pics" names its element type by the string "Pics", which has to match the name in
    // Pic's schema. Its entries are not a column of Share: fillByHand writes them to
    // _list_Share_pics.
    static const db::ObjectSchema& schema() {
        static const db::ObjectSchema s = db::ObjectSchema::of<Share>("Share")
                                              .doubleValue("lat")
                                              .doubleValue("lng")
                                              .doubleValue("height")
                                              .doubleValue("weight")
                                              .string("date")
                                              .int64("shareId")
                                              .int64("userId")
                                              .int64("type")
                                              .string("title")
                                              .string("userNick")
                                              .string("babyIds")
                                              .int64("sync", 1)
                                              .list("pics", "Pics")
                                              .int64("status", 2)
                                              .optionalString("errorMsg")
                                              .date("createdAt")
                                              .string("iden")
                                              .primaryKey("iden")
                                              .build();
        return s;
    }
    Share() : Object(schema()) {}
};

// Appending piece by piece sidesteps a false -Wrestrict warning of GCC 12 on string sums.
std::string idText(const char* prefix, int a, int b = -1) {
    std::string s = prefix;
    s += std::to_string(a);
    // A negative b means there is no second number, so 0 still counts: idText("S", 7) gives "S7"
    // and idText("P", 7, 0) gives "P7-0". The dash keeps primary keys apart, as without it
    // pictures (1, 11) and (11, 1) would both be "P111".
    if (b >= 0) {
        s += '-';
        s += std::to_string(b);
    }
    return s;
}

std::filesystem::path freshFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmor-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's in place and creates the directory, so it needs a writable
    // buffer, and tmpl holds the real path afterwards.
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    return tmpl;
}

db::Configuration configFor(const std::filesystem::path& file) {
    db::Configuration c;
    c.path = file;
    c.schemaVersion = 1;
    // The pointers refer to the statics inside schema(), so they outlive any configuration. Both
    // types are listed because the fills write to the tables of both.
    c.objectTypes = {&Share::schema(), &Pic::schema()};
    return c;
}

// Builds a share with its pictures in memory from i alone, so that fillByHand can produce the same
// values. Record 7 gets iden "S7", status 1 and createdAt 1007.
std::shared_ptr<Share> makeShare(int i) {
    auto s = std::make_shared<Share>();
    (void)s->setValue("iden", idText("S", i));
    (void)s->setValue("title", idText("record number ", i));
    (void)s->setValue("babyIds", std::string("12,345"));
    (void)s->setValue("status", std::int64_t{i % 3});
    (void)s->setValue("createdAt", fnd::Date(1000.0 + i));
    // A picture is tied to its share twice, by its owner link and by its place in the list,
    // matching the owner column and the link row written by hand. fillWithObjects passes just the
    // share to add, so the pictures travel with it.
    for (int k = 0; k < kPictures; ++k) {
        auto p = std::make_shared<Pic>();
        (void)p->setValue("iden", idText("P", i, k));
        (void)p->setValue("assetsId", idText("asset/", k));
        (void)p->setValue("status", std::int64_t{0});
        (void)p->setLink("owner", s);
        (void)s->list("pics").append(p);
    }
    return s;
}

void fillWithObjects(db::Database& d) {
    // The whole fill is one write, as the hand-written side has one BEGIN and one COMMIT, so
    // committing is paid once on both sides. The return type is spelled out because `return {}`
    // gives the compiler nothing to deduce.
    auto s = d.write([&]() -> fnd::Status {
        for (int i = 0; i < kRecords; ++i) VELMOR_TRY(d.add(makeShare(i)));
        return {};
    });
    if (!s.ok()) std::abort();
}

// The same rows, written with statements prepared by hand on the same tables.
void fillByHand(sqlite3* c) {
    // Aborts when a statement does not compile, for instance because a column no longer exists.
    // The caller owns the statement and has to finalize it.
    auto prep = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
        return st;
    };
    // Without an explicit transaction SQLite would commit after each INSERT, 190,000 times in one
    // fill, and the comparison would measure commits. IMMEDIATE takes the write lock here, not at
    // the first insert.
    sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The five parameters are the values makeShare sets; the rest are constants, such as sync 1,
    // the schema's default.
    auto* share = prep(
        "INSERT INTO Share (lat, lng, height, weight, date, shareId, userId, type, title, userNick, babyIds, "
        "sync,"
        " status, errorMsg, createdAt, iden) VALUES (0, 0, 0, 0, '', 0, 0, 0, ?1, '', ?2, 1, ?3, NULL, ?4, "
        "?5)");
    // Status is 0 here, since makeShare sets it so in place of the schema's default of 2, while
    // taskId keeps its default of -1.
    auto* pic = prep(
        "INSERT INTO Pics (size150, size300, size800, status, owner, assetsId, photoId, iden, photoTime,"
        " size300Height, createdAt, errorMsg, sessionId, taskId) VALUES ('', '', '', 0, ?1, ?2, 0, ?3, '', "
        "0, 0,"
        " NULL, NULL, -1)");
    auto* link = prep("INSERT INTO _list_Share_pics (owner, position, target) VALUES (?1, ?2, ?3)");
    for (int i = 0; i < kRecords; ++i) {
        // The texts are built inside the timed loop because makeShare builds its own there too, so
        // both sides pay for idText.
        const std::string title = idText("record number ", i), iden = idText("S", i);
        // SQLITE_TRANSIENT makes SQLite copy the text, as a binding survives the reset and would
        // outlive this string. The literal bound next lasts for the whole program, so
        // SQLITE_STATIC is enough.
        sqlite3_bind_text(share, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(share, 2, "12,345", -1, SQLITE_STATIC);
        sqlite3_bind_int64(share, 3, i % 3);
        sqlite3_bind_double(share, 4, 1000.0 + i);
        sqlite3_bind_text(share, 5, iden.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(share);
        // A statement that has been stepped refuses new bindings until it is reset, so the reset
        // has to come before the next record.
        sqlite3_reset(share);
        // Read before the pictures go in, since their inserts replace the connection's last row
        // id. Pictures and link rows both refer to the share by this number.
        const auto owner = sqlite3_last_insert_rowid(c);
        for (int k = 0; k < kPictures; ++k) {
            const std::string asset = idText("asset/", k);
            const std::string piden = idText("P", i, k);
            sqlite3_bind_int64(pic, 1, owner);
            sqlite3_bind_text(pic, 2, asset.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(pic, 3, piden.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(pic);
            sqlite3_reset(pic);
            sqlite3_bind_int64(link, 1, owner);
            sqlite3_bind_int64(link, 2, k);
            // Taken after the picture's insert and before the link's own, so it is the row id of
            // that picture.
            sqlite3_bind_int64(link, 3, sqlite3_last_insert_rowid(c));
            sqlite3_step(link);
            sqlite3_reset(link);
        }
    }
    // The connection belongs to the database object, which closes it later; statements left open
    // would keep SQLite from closing it fully.
    sqlite3_finalize(share);
    sqlite3_finalize(pic);
    sqlite3_finalize(link);
    if (sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

// Only `fill` is timed: each iteration opens a fresh database on the same tables and settings
// before it, and removes it after.
template <typename Fill>
void timeFillingFreshDatabases(benchmark::State& state, const Fill& fill) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = freshFolder();
        auto d = db::Database::open(configFor(folder / "b.sqlite")).value();
        state.ResumeTiming();
        fill(*d);
        state.PauseTiming();
        // The database is released before its folder is deleted, so the files are not removed
        // under an open connection.
        d.reset();
        std::filesystem::remove_all(folder);
        // The timer has to be running again at the end of the body, because the next pass, or the
        // end of the loop, starts by pausing it.
        state.ResumeTiming();
    }
}

void BM_AddRecordsWithPictures_Objects(benchmark::State& state) {
    timeFillingFreshDatabases(state, [](db::Database& d) { fillWithObjects(d); });
}
BENCHMARK(BM_AddRecordsWithPictures_Objects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddRecordsWithPictures_HandWritten(benchmark::State& state) {
    timeFillingFreshDatabases(state, [](db::Database& d) { fillByHand(d.connectionForTesting()); });
}
BENCHMARK(BM_AddRecordsWithPictures_HandWritten)->Unit(benchmark::kMillisecond)->Iterations(3);

// The seconds `fill` takes on a fresh database, opened before and removed after.
template <typename Fill>
double secondsFillingAFreshDatabase(const Fill& fill) {
    const auto folder = freshFolder();
    auto d = db::Database::open(configFor(folder / "b.sqlite")).value();
    const auto start = std::chrono::steady_clock::now();
    fill(*d);
    // The clock is read before the database is released, so the time covers the fill with its
    // commit but not closing or deleting.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    d.reset();
    std::filesystem::remove_all(folder);
    return seconds;
}

// Both ways in one measurement, alternating: the object layer's inserts at most 1.5x the
// hand-written statements'.
void BM_AddRecordsWithPictures_ObjectsOverHandWrittenRatio(benchmark::State& state) {
    bench::checkRatio(
        state, [] { return secondsFillingAFreshDatabase([](db::Database& d) { fillWithObjects(d); }); },
        [] {
            return secondsFillingAFreshDatabase(
                [](db::Database& d) { fillByHand(d.connectionForTesting()); });
        },
        3, 1.5, "adding 10,000 records with 9 pictures through the objects beside hand-written statements");
}
BENCHMARK(BM_AddRecordsWithPictures_ObjectsOverHandWrittenRatio)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A filled database for the query benchmarks, built before their timed loops. The folder is
// declared first because the database path is made from it. Of the 10,000 shares, 3,334 have
// status 0, those whose number divides by 3.
struct Filled {
    std::filesystem::path folder;
    std::shared_ptr<db::Database> db;
    Filled() : folder(freshFolder()) {
        db = db::Database::open(configFor(folder / "b.sqlite")).value();
        fillWithObjects(*db);
    }
    ~Filled() {
        db.reset();
        std::filesystem::remove_all(folder);
    }
};

// The records of status 0 by creation, each title read.
void timeQueryByStatus(benchmark::State& state, db::Database& d) {
    for (auto _ : state) {
        // The query is made anew in each pass, so filtering and sorting belong to the measured
        // time.
        auto r = d.objects<Share>("status == %@", db::args(0)).value().sorted("createdAt");
        std::size_t chars = 0;
        for (std::size_t i = 0, n = r.count(); i < n; ++i)
            chars += db::toText(r.at(i)->value("title")).size();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_QueryByStatus_Objects(benchmark::State& state) {
    Filled f;
    timeQueryByStatus(state, *f.db);
}
BENCHMARK(BM_QueryByStatus_Objects)->Unit(benchmark::kMillisecond);

// The same query while a live result (as a screen holds one) keeps the objects materialised.
void BM_QueryByStatus_ObjectsWarm(benchmark::State& state) {
    Filled f;
    // Declared after f, so it is destroyed before f closes the database and removes the folder.
    auto keep = f.db->objects<Share>("status == %@", db::args(0)).value().sorted("createdAt");
    keep.count();
    timeQueryByStatus(state, *f.db);
}
BENCHMARK(BM_QueryByStatus_ObjectsWarm)->Unit(benchmark::kMillisecond);

void BM_QueryByStatus_HandWritten(benchmark::State& state) {
    Filled f;
    struct Row {
        std::int64_t id, status, sync;
        std::string title, babyIds, iden;
        double createdAt, height;
    };
    sqlite3_stmt* st = nullptr;
    // The column numbers in the loop below are positions in this list, counted from 0: height is
    // 3, title 9 and iden 16. Inserting a column here shifts those after it.
    sqlite3_prepare_v2(
        f.db->connectionForTesting(),
        "SELECT _id, lat, lng, height, weight, date, shareId, userId, type, title, userNick, babyIds,"
        " sync, status, errorMsg, createdAt, iden FROM Share WHERE status = ?1 ORDER BY createdAt",
        -1, &st, nullptr);
    for (auto _ : state) {
        std::vector<Row> rows;
        sqlite3_bind_int64(st, 1, 0);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r;
            r.id = sqlite3_column_int64(st, 0);
            r.height = sqlite3_column_double(st, 3);
            // The pointer SQLite returns is valid only until the next step or reset, so the text
            // is copied. A std::string cannot be built from null; the three texts read here are
            // set by makeShare on every record.
            r.title = reinterpret_cast<const char*>(sqlite3_column_text(st, 9));
            r.babyIds = reinterpret_cast<const char*>(sqlite3_column_text(st, 11));
            r.sync = sqlite3_column_int64(st, 12);
            r.status = sqlite3_column_int64(st, 13);
            r.createdAt = sqlite3_column_double(st, 15);
            r.iden = reinterpret_cast<const char*>(sqlite3_column_text(st, 16));
            rows.push_back(std::move(r));
        }
        sqlite3_reset(st);
        std::size_t chars = 0;
        for (auto& r : rows) chars += r.title.size();
        benchmark::DoNotOptimize(chars);
    }
    // Has to happen before f is destroyed, since f closes the connection this statement was
    // prepared on.
    sqlite3_finalize(st);
}
BENCHMARK(BM_QueryByStatus_HandWritten)->Unit(benchmark::kMillisecond);

// One modification of one row of an observed 1,000-row result, through commit and delivery on
// the main loop.
void BM_ChangeSetFor1000RowResult(benchmark::State& state) {
    const auto folder = freshFolder();
    auto d = db::Database::open(configFor(folder / "b.sqlite")).value();
    if (!d->write([&]() -> fnd::Status {
              for (int i = 0; i < 1000; ++i) {
                  auto s = std::make_shared<Share>();
                  (void)s->setValue("iden", idText("S", i));
                  (void)s->setValue("status", std::int64_t{0});
                  (void)s->setValue("createdAt", fnd::Date(1000.0 + i));
                  VELMOR_TRY(d->add(s));
              }
              return {};
          }).ok()) {
        std::abort();
    }
    auto results = d->objects<Share>("status == 0").value().sorted("createdAt");
    std::size_t updates = 0, modified = 0;
    // The callback counts into the two locals by reference, so the observation is stopped before
    // they go out of scope. Deliveries of other kinds are left out of the counts.
    auto token = results.observe([&](const db::Results&, const db::ResultsChange& c) {
        if (c.kind == db::ResultsChange::Kind::Update) {
            ++updates;
            modified += c.change.modifications.size();
        }
    });
    // Deliveries already waiting are run here, so they do not fall into the first timed pass.
    fnd::RunLoop::main().runUntilIdle();
    // createdAt rises with i, so position 500 is the record "S500".
    auto target = results.at(500);
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto before = updates;
        // The counter gives shareId a new value in each pass. That field is neither filtered nor
        // sorted on, so the row keeps its place. The wait below ends only when an Update arrives,
        // so a write that produced none would leave it spinning.
        if (!d->write([&] { return target->setValue("shareId", ++n); }).ok()) std::abort();
        while (updates == before) fnd::RunLoop::main().runUntilIdle();
    }
    // The average number of modified rows per update, 1 when each delivery reports just the row
    // written. The divisor falls back to 1 so that no updates gives 0 and not a division by zero.
    state.counters["modifications"] =
        static_cast<double>(modified) / static_cast<double>(updates ? updates : 1);
    token.value().stop();
    d.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ChangeSetFor1000RowResult)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
