/*
 * Checks that query results and objects held on the main thread follow commits made on any handle.
 * Writes run on a pool thread through writeInBackground(), and the test then drains the main loop
 * until the awaited notification has come in, since observers are called from that loop. Each
 * delivery is recorded with its change set, whose indexes are compared with the list before and
 * after the commit. The steps build on each other, so their order matters.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "testing/TestEnvironment.h"

using namespace dbtest;

namespace {

// One observer call, kept for later checks. The titles are copied during the call because the
// results are live and would show a later state by the time they are compared.
struct Delivery {
    db::ResultsChange::Kind kind;
    db::CollectionChange change;
    std::vector<std::string> titles;
    bool onMainThread;
};

class LiveResultsTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        db::Database::setDefaultConfiguration(testConfiguration());
        db_ = db::Database::open().value();
    }

    // Runs `body` in a write transaction on a handle of a pool thread and waits (draining the
    // main loop) until it has committed.
    void writeInBackground(std::function<fnd::Status(db::Database&)> body) {
        // Both flags are shared with the task, so they stay valid if the wait below gives up while
        // the task is still running.
        auto done = std::make_shared<std::atomic<bool>>(false);
        auto ok = std::make_shared<std::atomic<bool>>(false);
        dispatch::global().async([body, done, ok] {
            auto h = db::Database::open();
            if (h.ok()) ok->store(h.value()->write([&] { return body(*h.value()); }).ok());
            // Set last, after the outcome is stored, so whoever sees `done` also sees the final
            // `ok`. It is set when the open or the write fails too, which ends the wait and lets
            // the second assertion report it.
            done->store(true);
        });
        ASSERT_TRUE(runUntil([&] { return done->load(); }));
        ASSERT_TRUE(ok->load());
    }

    // Looks the record up through the given handle, as each handle has its own instances. A
    // missing one becomes an error, which fails the surrounding write.
    fnd::Status setTitle(db::Database& h, const std::string& iden, const std::string& title) {
        auto r = h.objectForPrimaryKey<Record>(iden);
        if (!r) return fnd::makeError("test", 1, "missing " + iden);
        return r->setValue("title", title);
    }

    std::shared_ptr<db::Database> db_;
};

TEST_F(LiveResultsTest, ObserversGetInitialStateThenChangeSetsOnTheMainLoop) {
    // The status filter lets a record leave the result without being deleted, and the sort by
    // title decides the indexes in every change set below.
    auto results = db_->objects<Record>("status == 0").value().sorted("title");
    std::vector<Delivery> got;
    int didChange = 0;
    auto token = results.observe([&](const db::Results& r, const db::ResultsChange& c) {
        Delivery d{c.kind, c.change, {}, fnd::RunLoop::main().isCurrentThread()};
        for (auto& o : r.snapshot()) d.titles.push_back(std::dynamic_pointer_cast<Record>(o)->title());
        got.push_back(std::move(d));
    });
    ASSERT_TRUE(token.ok());
    auto dbToken = db_->observe([&](db::DatabaseNotification n) {
        if (n == db::DatabaseNotification::DidChange) ++didChange;
    });
    ASSERT_TRUE(dbToken.ok());
    // The first, empty state must have arrived before anything is written, or the three new
    // records could be part of it and not come as an update.
    ASSERT_TRUE(runUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got[0].kind, db::ResultsChange::Kind::Initial);
    EXPECT_TRUE(got[0].titles.empty());

    std::vector<std::string> ids;
    writeInBackground([&](db::Database& h) -> fnd::Status {
        for (const char* t : {"b", "d", "f"}) {
            auto r = makeRecord(1, 0);
            r->setTitle(t);
            ids.push_back(r->iden());
            VELMOR_TRY(h.add(r));
        }
        return {};
    });
    ASSERT_TRUE(runUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].kind, db::ResultsChange::Kind::Update);
    // Three adds in one transaction arrive as one delivery, with indexes 0, 1 and 2 for "b", "d"
    // and "f".
    EXPECT_EQ(got[1].change.insertions, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_TRUE(got[1].change.deletions.empty());
    EXPECT_TRUE(got[1].onMainThread);
    EXPECT_EQ(didChange, 1);

    // The main thread's instance follows the other thread's commit.
    auto d = results.atAs<Record>(1);
    writeInBackground([&](db::Database& h) { return setTitle(h, ids[1], "dd"); });
    ASSERT_TRUE(runUntil([&] { return got.size() == 3; }));
    // "dd" still sorts between "b" and "f", so the record keeps index 1 and counts as modified,
    // not moved.
    EXPECT_EQ(got[2].change.modifications, (std::vector<std::size_t>{1}));
    EXPECT_TRUE(got[2].change.insertions.empty() && got[2].change.deletions.empty());
    EXPECT_EQ(d->title(), "dd");

    writeInBackground([&](db::Database& h) { return h.remove(h.objectForPrimaryKey<Record>(ids[0])); });
    ASSERT_TRUE(runUntil([&] { return got.size() == 4; }));
    // The index is the one "b" had before the commit; the titles are those after it.
    EXPECT_EQ(got[3].change.deletions, (std::vector<std::size_t>{0}));
    EXPECT_EQ(got[3].titles, (std::vector<std::string>{"dd", "f"}));

    // Mixed: one leaves the result (status 2), one is modified, one is inserted in front, one
    // moves (a title that sorts it elsewhere is a deletion plus an insertion).
    writeInBackground([&](db::Database& h) -> fnd::Status {
        auto a = makeRecord(0, 0);
        a->setTitle("a");
        VELMOR_TRY(h.add(a));
        VELMOR_TRY(h.objectForPrimaryKey<Record>(ids[1])->setValue("status", std::int64_t{2}));
        auto g = makeRecord(0, 0);
        g->setTitle("g");
        VELMOR_TRY(h.add(g));
        return setTitle(h, ids[2], "c");
    });
    ASSERT_TRUE(runUntil([&] { return got.size() == 5; }));
    EXPECT_EQ(got[4].titles, (std::vector<std::string>{"a", "c", "g"}));
    // The list goes from "dd", "f" to "a", "c", "g". Deletions count in the old list, where "dd"
    // was 0, and insertions in the new one, where "a" is 0 and "g" is 2. The record renamed from
    // "f" to "c" is at 1 in both.
    EXPECT_EQ(got[4].change.deletions, (std::vector<std::size_t>{0}));      // "dd" left
    EXPECT_EQ(got[4].change.insertions, (std::vector<std::size_t>{0, 2}));  // "a", "g"
    EXPECT_EQ(got[4].change.modifications, (std::vector<std::size_t>{1}));  // "f" became "c"
    // One call for each of the four commits so far, however many objects a commit touched.
    EXPECT_EQ(didChange, 4);

    // A commit that does not touch the result notifies the database observer only.
    writeInBackground([&](db::Database& h) { return h.add(std::make_shared<Entry>()); });
    ASSERT_TRUE(runUntil([&] { return didChange == 5; }));
    EXPECT_EQ(got.size(), 5U);

    // Stopped tokens hear nothing more.
    token.value().stop();
    dbToken.value().stop();
    writeInBackground([&](db::Database& h) { return h.add(makeRecord(0, 0)); });
    // Nothing is expected, so there is no condition to wait for; running the loop gives a wrong
    // delivery the chance to show up.
    drain();
    EXPECT_EQ(got.size(), 5U);
    EXPECT_EQ(didChange, 5);
    // "a", "c" and "g" plus the record just added, whose status is 0 like that of any new one
    // here.
    EXPECT_EQ(results.count(), 4U);  // reading still follows the file
}

TEST_F(LiveResultsTest, OwnCommitsOnTheMainHandleAreDeliveredToo) {
    auto results = db_->objects<Record>();
    std::vector<db::ResultsChange> got;
    auto token = results.observe([&](const db::Results&, const db::ResultsChange& c) { got.push_back(c); });
    ASSERT_TRUE(runUntil([&] { return got.size() == 1; }));
    auto r = makeRecord(0, 0);
    ASSERT_TRUE(db_->write([&] { return db_->add(r); }).ok());
    // Checked before the loop runs again: the handle reads its own commit immediately, while the
    // observer hears of it only from the loop.
    EXPECT_EQ(results.count(), 1U);  // visible at once on the writing handle
    ASSERT_TRUE(runUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[1].change.insertions, (std::vector<std::size_t>{0}));
    ASSERT_TRUE(db_->write([&] { return r->setValue("title", std::string("x")); }).ok());
    ASSERT_TRUE(runUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got[2].change.modifications, (std::vector<std::size_t>{0}));
}

TEST_F(LiveResultsTest, ObjectHeldOnMainThreadIsInvalidatedWhenAnotherHandleDeletesIt) {
    auto r = makeRecord(2, 0);
    ASSERT_TRUE(db_->write([&] { return db_->add(r); }).ok());
    // Fetched before the deletion, so that the main thread holds an instance of its own for the
    // cascade to reach.
    auto pic = r->pics().atAs<Photo>(0);
    const auto id = r->iden();
    writeInBackground([&](db::Database& h) { return h.remove(h.objectForPrimaryKey<Record>(id)); });
    // No observer is registered here; the held object must learn of the other handle's commit all
    // the same.
    ASSERT_TRUE(runUntil([&] { return r->isInvalidated(); }));
    EXPECT_TRUE(pic->isInvalidated());  // cascaded on the other handle
    EXPECT_FALSE(r->isStored());
    // The transaction itself is allowed. It is the setter that refuses, and write() hands that
    // error on, so the code must be InvalidObject and not one about a missing transaction.
    EXPECT_TRUE(db::hasCode(db_->write([&] { return r->setValue("status", std::int64_t{1}); }).error(),
                            db::ErrorCode::InvalidObject));
}

TEST_F(LiveResultsTest, ObservingNeedsTheMainThreadsHandle) {
    fnd::Status s;
    std::thread([&] {
        auto h = db::Database::open().value();
        auto r = h->objects<Record>().observe([](const db::Results&, const db::ResultsChange&) {});
        // Only the status is carried out of the thread. Had observing succeeded, it would hold no
        // error and the check below would fail.
        s = r.ok() ? fnd::Status() : fnd::Status(r.error());
    }).join();
    EXPECT_TRUE(db::hasCode(s.error(), db::ErrorCode::WrongThread));
}

}  // namespace
