/*
 * Opens files of several ages and conditions and checks what opening does to them. Old files are
 * written with plain SQLite, past the database layer, so that their layout and version are exactly
 * those the test chose. The configuration's migration step notes every version it is called with,
 * which shows whether it ran and for which file. Where opening must fail, the tests check the
 * error code and then that the file is still usable, or still has the same bytes.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TestTypes.h"
#include "foundation/Paths.h"
#include "testing/TestEnvironment.h"

using namespace dbtest;

namespace {

// Reads in binary mode, so that two results are equal only if the files match byte for byte.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Uses a connection of its own, closed before returning, so the database layer later finds a
// finished file. The error text belongs to SQLite and has to be released with sqlite3_free, which
// accepts null as well.
void rawExec(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(raw);
}

// Gives the first column of the first row as text. A null value becomes "NULL" and a result
// without rows an empty string; the foreign key check further down relies on this difference, as
// it returns one row per violation.
std::string scalar(db::Database& d, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.connectionForTesting(), sql.c_str(), -1, &st, nullptr);
    std::string out;
    if (st && sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "NULL";
    }
    sqlite3_finalize(st);
    return out;
}

class MigrationTest : public harness::TestEnvironment {
protected:
    // The step converts heights for files of version 0 only and leaves any other version's rows
    // alone. It captures the fixture in order to fill `seen`, so a configuration must not be used
    // after the test has ended.
    db::Configuration config(std::uint64_t version) {
        auto c = testConfiguration(version);
        c.path = fnd::Paths::documents() / "old.sqlite";
        c.migration = [this](db::Migration& m, std::uint64_t old) -> fnd::Status {
            seen.push_back(old);
            if (old != 0) return {};
            return m.enumerateObjects("Record", [](db::MigrationObject& o) {
                o.setValue("height", static_cast<double>(db::toInt64(o.value("height"))));
            });
        };
        return c;
    }

    // The layout an older build wrote: height as an integer, no "flag" column, no entries.
    void writeOldFile(int version) {
        std::filesystem::create_directories(fnd::Paths::documents());
        // The first rows of both tables get _id 1, which is why the picture's owner is 1 and the
        // list row (1, 0, 1) means record 1, position 0, picture 1. The version goes in last, as
        // it decides whether and how the file is migrated.
        rawExec(
            fnd::Paths::documents() / "old.sqlite",
            "CREATE TABLE Record (_id INTEGER PRIMARY KEY AUTOINCREMENT, iden TEXT NOT NULL UNIQUE, status "
            "INTEGER,"
            " sync INTEGER, title TEXT, babyIds TEXT, height INTEGER, blob BLOB, createdAt REAL);"
            "CREATE TABLE Photo (_id INTEGER PRIMARY KEY AUTOINCREMENT, iden TEXT NOT NULL UNIQUE, status "
            "INTEGER,"
            " assetsId TEXT, size300Height REAL, errorMsg TEXT, createdAt REAL,"
            " owner INTEGER REFERENCES Record(_id) ON DELETE SET NULL);"
            "CREATE TABLE _list_Record_pics (owner INTEGER NOT NULL REFERENCES Record(_id) ON DELETE CASCADE,"
            " position INTEGER NOT NULL, target INTEGER NOT NULL REFERENCES Photo(_id) ON DELETE CASCADE,"
            " PRIMARY KEY (owner, position)) WITHOUT ROWID;"
            "INSERT INTO Record (iden, status, sync, title, babyIds, height, createdAt)"
            " VALUES ('R1', 2, 1, 'tall', '1', 170, 5);"
            "INSERT INTO Photo (iden, status, owner) VALUES ('P1', 2, 1);"
            "INSERT INTO _list_Record_pics VALUES (1, 0, 1);"
            "PRAGMA user_version = " +
                std::to_string(version) + ";");
    }

    std::vector<std::uint64_t> seen;
};

TEST_F(MigrationTest, VersionZeroFileGetsItsHeightRewrittenAsADouble) {
    writeOldFile(0);
    auto opened = db::Database::open(config(2));
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    auto& d = *opened.value();
    // One call with the file's old version, not one for each version between 0 and 2.
    EXPECT_EQ(seen, std::vector<std::uint64_t>{0});
    EXPECT_EQ(scalar(d, "PRAGMA user_version"), "2");
    // Asks SQLite for the storage type, since 170 and 170.0 could look alike once read through the
    // object. A real value proves that the row was rewritten.
    EXPECT_EQ(scalar(d, "SELECT typeof(height) FROM Record"), "real");
    auto r = d.objectForPrimaryKey<Record>(std::string("R1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value("height"), db::Value(170.0));
    EXPECT_EQ(r->title(), "tall");
    EXPECT_EQ(r->value("flag"), db::Value(false));  // added column, default value
    ASSERT_EQ(r->pics().size(), 1U);                // lists and links survive the rebuild
    EXPECT_EQ(r->pics().atAs<Photo>(0)->linkAs<Record>("owner"), r);
    // New types are usable at once.
    ASSERT_TRUE(d.write([&] { return d.add(std::make_shared<Entry>()); }).ok());
    // An empty answer means that no link or list row points at a row the rebuild lost.
    EXPECT_EQ(scalar(d, "PRAGMA foreign_key_check"), "");
}

TEST_F(MigrationTest, StepRunsOnlyForOlderFilesAndAFailedStepChangesNothing) {
    {
        // A different file name, so this database really starts from nothing and the old file can
        // be written afterwards.
        auto c = config(2);
        c.path = fnd::Paths::documents() / "new.sqlite";
        auto fresh = db::Database::open(c);
        ASSERT_TRUE(fresh.ok());
        EXPECT_TRUE(seen.empty());  // a new file is not an old one
        EXPECT_EQ(scalar(*fresh.value(), "PRAGMA user_version"), "2");
    }
    writeOldFile(1);
    {
        auto d = db::Database::open(config(2));
        ASSERT_TRUE(d.ok()) << d.error().message;
        // The step is called for version 1 too, but returns without touching the rows.
        EXPECT_EQ(seen, std::vector<std::uint64_t>{1});
    }
    seen.clear();

    // The file is at version 2 by now, so asking for 3 calls the step, and this one always fails.
    auto failing = config(3);
    failing.migration = [](db::Migration&, std::uint64_t) {
        return fnd::Status(fnd::makeError("test", 1, "no"));
    };
    auto before = slurp(failing.path);
    auto r = db::Database::open(failing);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(db::hasCode(r.error(), db::ErrorCode::MigrationFailed)) << r.error().message;
    // Opening at version 2 works without calling the step, which shows that the failed migration
    // did not move the version on.
    auto again = db::Database::open(config(2));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(scalar(*again.value(), "PRAGMA user_version"), "2");
    EXPECT_TRUE(seen.empty());  // version 2 opened as is
    // Lets go of the version 2 handle first, so that the next open has to look at the file again.
    again.value().reset();

    // The file is at 2 and the program asks for 1. There is no way back, so it must be refused
    // with an error of its own.
    auto older = db::Database::open(config(1));
    ASSERT_FALSE(older.ok());
    EXPECT_TRUE(db::hasCode(older.error(), db::ErrorCode::NewerSchema));
}

TEST_F(MigrationTest, FilesThatAreNotDatabasesOrDamagedAreReportedAndKept) {
    std::filesystem::create_directories(fnd::Paths::documents());
    const auto path = fnd::Paths::documents() / "old.sqlite";
    {
        std::ofstream out(path, std::ios::binary);
        // Plain text, longer than one 4096-byte page, so the file can't be turned down merely for
        // being short.
        out << "this is a photo caption, not a database\n" << std::string(5000, 'x');
    }
    const auto text = slurp(path);
    auto r = db::Database::open(config(2));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(db::hasCode(r.error(), db::ErrorCode::NotADatabase)) << r.error().message;
    // The file may hold something a person wants back, so opening must neither empty it nor
    // replace it with a new database.
    EXPECT_EQ(slurp(path), text);

    // A real database whose inner pages were overwritten.
    std::filesystem::remove(path);
    {
        auto d = db::Database::open(config(2)).value();
        ASSERT_TRUE(d->write([&]() -> fnd::Status {
                         // Three hundred records with titles of 200 letters fill many pages, so
                         // that the middle of the file is sure to hold data. The letter starts
                         // over at 'a' after every 26 records.
                         for (int i = 0; i < 300; ++i) {
                             auto rec = makeRecord(1, 0);
                             rec->setTitle(std::string(200, 'a' + i % 26));
                             VELMOR_TRY(d->add(rec));
                         }
                         return {};
                     }).ok());
        // Moves everything from the write-ahead log into the main file and empties the log.
        // Otherwise SQLite could read a newer copy of the overwritten page from the log and never
        // meet the damage.
        ASSERT_TRUE(d->executeForTesting("PRAGMA wal_checkpoint(TRUNCATE)").ok());
    }
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // A whole page in the middle of the file: some table's or index's page.
        const auto pages = std::filesystem::file_size(path) / 4096;
        // Whole-number division first, so the write begins on a page boundary: with 101 pages it
        // would start at page 50, byte 204800. The first page keeps its header, so the file still
        // looks like a database from the outside.
        f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
        const std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // Taken after the damage, because this is the state the failed open must leave as it is.
    const auto damaged = slurp(path);
    seen.clear();
    auto broken = db::Database::open(config(2));
    ASSERT_FALSE(broken.ok());
    // The same code as for the text file, although here the header is intact, so opening has to
    // look further than the first page.
    EXPECT_TRUE(db::hasCode(broken.error(), db::ErrorCode::NotADatabase)) << broken.error().message;
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(slurp(path), damaged);
}

}  // namespace
