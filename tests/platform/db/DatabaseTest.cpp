/*
 * Exercises one database handle through whole object graphs: adding, updating, deleting, failing
 * and rolling back. The fixture opens the handle on the test's own thread, and each test checks
 * both the objects in memory and the rows in the file, because the two must agree after every
 * commit, failure or cancel. Where a test must see what was really stored, it opens a second
 * handle on another thread, which has object instances of its own.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "TestTypes.h"
#include "testing/TestEnvironment.h"

using namespace dbtest;

namespace {

class DatabaseTest : public harness::TestEnvironment {
protected:
    // The default configuration has to be set before the first open() without arguments. The
    // tests' other threads open the same file through it as well.
    void SetUp() override {
        TestEnvironment::SetUp();
        db::Database::setDefaultConfiguration(testConfiguration());
        auto r = db::Database::open();
        ASSERT_TRUE(r.ok()) << r.error().message;
        db_ = r.value();
    }
    std::shared_ptr<db::Database> db_;
};

// Only the entry is passed to add(); the record is reached through the entry's share link, the
// like through its list, and the pictures and tag through the record's lists. Deletion is then
// checked in the other direction, where a plain link and a cascading list behave differently.
TEST_F(DatabaseTest, AddCascadesToLinksAndListsAndDeleteCascadesWhereTheSchemaSays) {
    auto record = makeRecord(3);
    auto entry = std::make_shared<Entry>();
    entry->setShare(record);
    auto like = std::make_shared<Like>();
    ASSERT_TRUE(like->setLink("owner", entry).ok());
    ASSERT_TRUE(entry->like().append(like).ok());
    EXPECT_FALSE(entry->isStored());
    // Before the add an object has no database; afterwards it names the handle that stored it.
    EXPECT_EQ(entry->database(), nullptr);

    ASSERT_TRUE(db_->write([&] { return db_->add(entry); }).ok());
    EXPECT_TRUE(entry->isStored());
    EXPECT_TRUE(record->isStored());
    EXPECT_TRUE(record->pics().at(2)->isStored());
    EXPECT_EQ(entry->database(), db_);
    EXPECT_EQ(countRows(*db_, "Photo"), 3);
    EXPECT_EQ(countRows(*db_, "Tag"), 1);
    EXPECT_EQ(countRows(*db_, "Like"), 1);

    // One instance per primary key on a handle.
    EXPECT_EQ(db_->objectForPrimaryKey<Entry>(entry->iden()), entry);
    EXPECT_EQ(db_->objectForPrimaryKey<Record>(record->iden()), record);

    // A second handle (another thread) reads the same graph from the file.
    std::string picOwner, likeOwner;
    // Plain values carry the findings out of the thread. A failed ASSERT inside the lambda leaves
    // only the lambda, and these then keep their empty or zero values, so the checks after join()
    // fail too.
    std::size_t picCount = 0;
    std::thread([&] {
        auto other = db::Database::open().value();
        auto e = other->objectForPrimaryKey<Entry>(entry->iden());
        ASSERT_TRUE(e);
        auto r = e->share();
        ASSERT_TRUE(r);
        picCount = r->pics().size();
        picOwner = r->pics().atAs<Photo>(1)->linkAs<Record>("owner")->iden();
        likeOwner = e->like().at(0)->link("owner")->value("iden") == db::Value(e->iden()) ? "entry" : "?";
    }).join();
    EXPECT_EQ(picCount, 3U);
    EXPECT_EQ(picOwner, record->iden());
    EXPECT_EQ(likeOwner, "entry");

    // Deleting the entry keeps its record (plain link); deleting the record takes its pictures
    // and tags (cascading lists) and leaves the entry's link empty.
    auto pic = record->pics().atAs<Photo>(0);
    // The picture was fetched beforehand so that the test holds an instance the cascade must
    // invalidate, not just a row that must vanish.
    ASSERT_TRUE(db_->write([&] { return db_->remove(record); }).ok());
    EXPECT_TRUE(record->isInvalidated());
    EXPECT_TRUE(pic->isInvalidated());
    EXPECT_EQ(countRows(*db_, "Photo"), 0);
    EXPECT_EQ(countRows(*db_, "Tag"), 0);
    EXPECT_TRUE(entry->isStored());
    EXPECT_EQ(entry->share(), nullptr);

    ASSERT_TRUE(db_->write([&] { return db_->removeAll(); }).ok());
    EXPECT_TRUE(entry->isInvalidated());
    EXPECT_TRUE(like->isInvalidated());
    EXPECT_EQ(countRows(*db_, "Like"), 0);
}

TEST_F(DatabaseTest, AddOrUpdateReplacesTheStoredRowAndItsLists) {
    auto r = makeRecord(2);
    r->setTitle("first");
    ASSERT_TRUE(db_->write([&] { return db_->add(r); }).ok());

    // A separate object with the same primary key as `r`, so add() must refuse it and
    // addOrUpdate() must write over the stored row.
    auto again = std::make_shared<Record>();
    ASSERT_TRUE(again->setValue("iden", r->iden()).ok());
    again->setTitle("second");
    auto p = std::make_shared<Photo>();
    ASSERT_TRUE(again->pics().append(p).ok());

    auto dup = db_->write([&] { return db_->add(again); });
    ASSERT_FALSE(dup.ok());
    EXPECT_TRUE(db::hasCode(dup.error(), db::ErrorCode::DuplicatePrimaryKey));
    // The refused add leaves both the record and its new picture unmanaged, which lets the same
    // objects go into addOrUpdate() next.
    EXPECT_FALSE(again->isStored());
    EXPECT_FALSE(p->isStored());

    ASSERT_TRUE(db_->write([&] { return db_->addOrUpdate(again); }).ok());
    EXPECT_EQ(countRows(*db_, "Record"), 1);
    EXPECT_EQ(r->title(), "second");  // the instance read before follows the update
    EXPECT_EQ(r->pics().size(), 1U);
    // Two pictures from makeRecord(2) and the new one make three rows, while the list itself now
    // holds one.
    EXPECT_EQ(countRows(*db_, "Photo"), 3);  // the old pictures stay stored, no longer listed
}

TEST_F(DatabaseTest, AFailedAddLeavesNothingOfItselfAndTheRestOfTheWriteCommits) {
    // Counts the rows behind the pics lists directly, as leftovers there would not show in the
    // objects. A query that yields no row gives -1, so it can't pass for an empty table.
    auto listRows = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_->connectionForTesting(), "SELECT count(*) FROM _list_Record_pics", -1, &st,
                           nullptr);
        const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    auto first = makeRecord(2);
    // Its row and its first two pictures go in before the third picture's key is found taken.
    auto failing = makeRecord(2);
    // Borrows the key of a picture that `first` will have stored by then, which makes the failure
    // come in the middle of the graph, at the third picture.
    auto taken = std::make_shared<Photo>();
    ASSERT_TRUE(taken->setValue("iden", first->pics().atAs<Photo>(0)->iden()).ok());
    ASSERT_TRUE(failing->pics().append(taken).ok());
    auto last = makeRecord(1);

    fnd::Status failed;
    ASSERT_TRUE(db_->write([&]() -> fnd::Status {
                       VELMOR_TRY(db_->add(first));
                       // The error is kept aside and not returned, because returning it would fail
                       // the whole write. This way the adds before and after it are committed.
                       failed = db_->add(failing);
                       return db_->add(last);
                   })
                    .ok());
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(db::hasCode(failed.error(), db::ErrorCode::DuplicatePrimaryKey));
    EXPECT_FALSE(failing->isStored());
    EXPECT_FALSE(failing->pics().atAs<Photo>(0)->isStored());
    EXPECT_TRUE(first->isStored());
    EXPECT_TRUE(last->isStored());
    // Only `first` and `last` count: two records, and 2 + 1 = 3 pictures with as many list rows.
    // The two pictures of `failing` that went in first must have been taken out again.
    EXPECT_EQ(countRows(*db_, "Record"), 2);
    EXPECT_EQ(countRows(*db_, "Photo"), 3);
    EXPECT_EQ(listRows(), 3);

    // Mended, the same objects are added whole.
    ASSERT_TRUE(failing->pics().removeAt(2).ok());
    ASSERT_TRUE(db_->write([&] { return db_->add(failing); }).ok());
    EXPECT_TRUE(failing->isStored());
    EXPECT_EQ(countRows(*db_, "Photo"), 5);
    EXPECT_EQ(listRows(), 5);
}

TEST_F(DatabaseTest, WritesNeedOneTransactionAndAFailedCommitRollsBack) {
    auto r = makeRecord(1);
    auto outside = db_->add(r);
    ASSERT_FALSE(outside.ok());
    EXPECT_TRUE(db::hasCode(outside.error(), db::ErrorCode::NotInWriteTransaction));

    ASSERT_TRUE(db_->beginWrite().ok());
    // The refused second beginWrite() must not end the first transaction, which still takes an add
    // and commits below.
    auto nested = db_->beginWrite();
    ASSERT_FALSE(nested.ok());
    EXPECT_TRUE(db::hasCode(nested.error(), db::ErrorCode::NestedWriteTransaction));
    ASSERT_TRUE(db_->add(r).ok());
    ASSERT_TRUE(db_->commitWrite().ok());

    // A stored object changes only inside a transaction.
    EXPECT_TRUE(
        db::hasCode(r->setValue("status", std::int64_t{7}).error(), db::ErrorCode::NotInWriteTransaction));
    EXPECT_EQ(r->status(), 0);

    // Makes the commit itself fail after the body has succeeded, so the rollback has to undo both
    // a changed value and an added graph. It is switched off again at once, or the later writes
    // would fail too.
    db_->failCommitsForTesting(true);
    auto added = makeRecord(2);
    auto failed = db_->write([&]() -> fnd::Status {
        VELMOR_TRY(r->setValue("status", std::int64_t{5}));
        return db_->add(added);
    });
    db_->failCommitsForTesting(false);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(db::hasCode(failed.error(), db::ErrorCode::CommitFailed));
    EXPECT_FALSE(db_->inWriteTransaction());
    // The body had set 5 in memory; after the failed commit the object must show the committed 0
    // again.
    EXPECT_EQ(r->status(), 0);        // reloaded from the file
    EXPECT_FALSE(added->isStored());  // unmanaged again, can be added later
    EXPECT_EQ(countRows(*db_, "Record"), 1);
    ASSERT_TRUE(db_->write([&] { return db_->add(added); }).ok());
    EXPECT_EQ(countRows(*db_, "Record"), 2);

    // A cancelled transaction leaves nothing behind either.
    ASSERT_TRUE(db_->beginWrite().ok());
    ASSERT_TRUE(db_->remove(r).ok());
    // Removal invalidates the object while the transaction is still open, and cancelWrite() has to
    // bring the same instance back to life.
    EXPECT_TRUE(r->isInvalidated());
    db_->cancelWrite();
    EXPECT_TRUE(r->isStored());
    EXPECT_EQ(countRows(*db_, "Record"), 2);
}

TEST_F(DatabaseTest, HandlesArePerThreadAndFilesOwnerOnly) {
    // Opening again on the same thread gives the same handle, not a new one.
    EXPECT_EQ(db::Database::open().value(), db_);
    std::shared_ptr<db::Database> other;
    fnd::Status wrongThread;
    std::thread([&] {
        other = db::Database::open().value();
        // The handle belongs to the thread that opened it, so this call must be refused and no
        // transaction begun.
        wrongThread = db_->beginWrite();
    }).join();
    EXPECT_NE(other, db_);
    EXPECT_TRUE(db::hasCode(wrongThread.error(), db::ErrorCode::WrongThread));
    EXPECT_FALSE(other->isMainThreadHandle());
    EXPECT_TRUE(db_->isMainThreadHandle());

    struct stat st {};
    const auto path = testConfiguration().path;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask leaves just the permission bits: 0600 lets the owner read and write the file, and
    // 0700 keeps its folder closed to everyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700U);
}

TEST_F(DatabaseTest, ValuesRoundTripWithTheirTypes) {
    auto r = std::make_shared<Record>();
    ASSERT_TRUE(r->setValue("height", 170.25).ok());
    ASSERT_TRUE(r->setValue("flag", true).ok());
    ASSERT_TRUE(r->setValue("blob", db::Bytes{0, 1, 255}).ok());
    // The explicit length carries the string past its embedded nul, where a plain C string would
    // end. The quotes would break any SQL put together by pasting values in.
    ASSERT_TRUE(r->setValue("title", std::string("quote ' and \" and \0 nul", 22)).ok());
    auto p = std::make_shared<Photo>();
    ASSERT_TRUE(p->setValue("size300Height", 225.1).ok());
    ASSERT_TRUE(p->setValue("errorMsg", std::string("无法")).ok());
    ASSERT_TRUE(r->pics().append(p).ok());
    // Read before the add, so the other thread can compare the stored date with the one the object
    // had in memory.
    const auto created = r->date("createdAt");
    ASSERT_TRUE(db_->write([&] { return db_->add(r); }).ok());

    std::thread([&] {
        auto other = db::Database::open().value();
        auto back = other->objectForPrimaryKey<Record>(r->iden());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->height(), 170.25);
        EXPECT_EQ(back->value("flag"), db::Value(true));
        EXPECT_EQ(back->value("blob"), db::Value(db::Bytes{0, 1, 255}));
        EXPECT_EQ(back->title(), std::string("quote ' and \" and \0 nul", 22));
        EXPECT_EQ(back->date("createdAt"), created);
        auto photo = back->pics().atAs<Photo>(0);
        // This property has single precision: 225.1 comes back as the nearest float widened to
        // double, which differs from the double 225.1. The height of 170.25 above is exact in
        // binary and needs no such care.
        EXPECT_EQ(photo->value("size300Height"), db::Value(static_cast<double>(225.1F)));
        EXPECT_EQ(photo->value("errorMsg"), db::Value(std::string("无法")));
        auto none = std::make_shared<Photo>();
        // A text that was never set reads as no value, which is distinct from an empty string.
        EXPECT_EQ(none->value("errorMsg"), db::Value(std::monostate{}));
    }).join();
}

}  // namespace
