/*
 * Runs predicate texts through the database and checks which rows come back, in which order, and
 * which error a bad text gives. The fixture opens a database before each of its tests; a test
 * stores rows in write transactions, queries them and compares titles or counts, so the counts
 * rely on starting with an empty database. Two tests also evaluate predicates on objects in
 * memory, once on a list whose entry is not stored yet and once object by object beside the same
 * query in SQL. The parser test uses no database and feeds the parser generated text.
 */
#include <random>

#include <gtest/gtest.h>

#include "TestTypes.h"
#include "db/Predicate.h"
#include "testing/TestEnvironment.h"

using namespace dbtest;

namespace {

class QueryTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        db_ = db::Database::open(testConfiguration()).value();
    }
    // Only the entry is added; its record has to come along through the share link, which the
    // Record count in the first test confirms.
    std::shared_ptr<Entry> storeEntry(std::int64_t status, std::int64_t sync, std::string title,
                                      std::string babyIds) {
        auto r = makeRecord(1, status);
        (void)r->setValue("sync", sync);
        r->setTitle(std::move(title));
        (void)r->setValue("babyIds", std::move(babyIds));
        auto e = std::make_shared<Entry>();
        e->setShare(r);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a function with a result. A failed add is reported and the test goes on.
        EXPECT_TRUE(db_->write([&] { return db_->add(e); }).ok());
        return e;
    }
    // Lists titles in result order, so comparing with a vector checks the order as well as the
    // members. The results must hold entries or records, since the second cast is not checked; an
    // entry without a record gives a fixed marker in place of a title.
    std::vector<std::string> titles(const db::Results& results) {
        std::vector<std::string> out;
        for (auto& o : results.snapshot()) {
            auto e = std::dynamic_pointer_cast<Entry>(o);
            out.push_back(e ? (e->share() ? e->share()->title() : "<none>")
                            : std::dynamic_pointer_cast<Record>(o)->title());
        }
        return out;
    }
    std::shared_ptr<db::Database> db_;
};

TEST_F(QueryTest, ConditionsThroughLinksWithHostileArgumentsAreBoundNotSpliced) {
    // Spliced into SQL, these texts would act as syntax: a quote ends a literal, % and _ are LIKE
    // wildcards. Bound as an argument, each is only a title and finds its own entry and no other.
    const std::vector<std::string> hostile = {
        "it's", "100%", "a_b", "x' OR '1'='1", "\"; DROP TABLE Record; --", "SELECT", "%", "_"};
    for (const auto& t : hostile) storeEntry(0, 1, t, "1");
    storeEntry(2, 1, "posted", "1");
    storeEntry(3, 1, "refused", "1");
    storeEntry(0, 2, "children only", "1");
    auto e = std::make_shared<Entry>();  // no record at all
    ASSERT_TRUE(db_->write([&] { return db_->add(e); }).ok());

    for (const auto& t : hostile) {
        auto r = db_->objects<Entry>("share.title == %@", db::args(t));
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(titles(r.value()), std::vector<std::string>{t}) << t;
    }
    // "%" and "_" are no wildcards for CONTAINS and BEGINSWITH.
    EXPECT_EQ(titles(db_->objects<Entry>("share.title CONTAINS %@", db::args("%")).value()),
              (std::vector<std::string>{"100%", "%"}));
    // If _ stood for any one character, every non-empty title would match here. "a_b" stays out
    // because its underscore comes second.
    EXPECT_EQ(titles(db_->objects<Entry>("share.title BEGINSWITH '_'").value()),
              (std::vector<std::string>{"_"}));
    EXPECT_EQ(titles(db_->objects<Entry>("share.title ENDSWITH[c] 'ONLY'").value()),
              (std::vector<std::string>{"children only"}));
    // Eight hostile titles plus "posted", "refused" and "children only" make 11: the table still
    // exists, and the entry without a record added no row.
    EXPECT_EQ(countRows(*db_, "Record"), 11);

    // Status 2 rules out "posted", status 3 "refused" and a sync of 2 "children only", which
    // leaves the eight hostile titles.
    auto pending = db_->objects<Entry>("share.status != 2 && share.status != 3 && share.sync == 1");
    ASSERT_TRUE(pending.ok());
    EXPECT_EQ(pending->count(), hostile.size());  // the entry without a record fails share.sync == 1
    // The three extra entries are "refused", "children only" and the one without a record.
    EXPECT_EQ(db_->objects<Entry>("share.status != 2")->count(), hostile.size() + 3);  // nil != 2 holds
    auto strict = db_->objects<Entry>(
        "share != nil AND NOT (share.status == 2 OR share.status == 3) AND share.sync == 1");
    EXPECT_EQ(strict->count(), hostile.size());
    EXPECT_EQ(db_->objects<Record>("status==2 AND title == %@", db::args("posted"))->count(), 1U);
    // Status 0 covers the eight hostile records and "children only"; status 3 adds "refused", so
    // 10 in all.
    EXPECT_EQ(db_->objects<Record>("status == 0 || status == 3")->count(), hostile.size() + 2);
}

// HASELEMENT takes babyIds as a comma-separated list and compares whole elements, with the id
// given as a number or as text. 345 finds "12,345" and "345,1", while 34 and 2 are only parts of
// elements and find nothing.
TEST_F(QueryTest, ElementTestMatchesWholeIdsOnly) {
    storeEntry(0, 1, "a", "1");
    storeEntry(0, 1, "b", "12,345");
    storeEntry(0, 1, "c", "345,1");
    storeEntry(0, 1, "d", "");
    struct Case {
        db::Value id;
        std::vector<std::string> expected;
    };
    // "12,345" is the full text of b but not a single element of it, the empty id does not match
    // the empty list of d, and % is an ordinary character.
    const std::vector<Case> cases = {{std::int64_t{1}, {"a", "c"}}, {std::string("345"), {"b", "c"}},
                                     {std::int64_t{34}, {}},        {std::int64_t{2}, {}},
                                     {std::string("12,345"), {}},   {std::string(""), {}},
                                     {std::string("%"), {}}};
    for (const auto& c : cases) {
        auto r = db_->objects<Entry>("share.babyIds HASELEMENT %@", {c.id});
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ(titles(r.value()), c.expected) << db::toText(c.id) << db::toInt64(c.id);
    }
}

TEST_F(QueryTest, SortsAndRejectsMalformedQueries) {
    // Dates fall as titles rise: r0 gets 1000, r1 999 and r2 998. Date order is therefore the
    // reverse of insertion order, and a sort that did nothing would show.
    for (int i = 0; i < 3; ++i) {
        auto r = makeRecord(0, 0);
        std::string title = "r";  // appended, not added to the literal: GCC 12 warns falsely
        title += std::to_string(i);
        r->setTitle(title);
        (void)r->setValue("createdAt", fnd::Date(1000.0 - i));
        ASSERT_TRUE(db_->write([&] { return db_->add(r); }).ok());
    }
    auto all = db_->objects<Record>();
    EXPECT_EQ(titles(all), (std::vector<std::string>{"r0", "r1", "r2"}));
    EXPECT_EQ(titles(all.sorted("createdAt")), (std::vector<std::string>{"r2", "r1", "r0"}));
    EXPECT_EQ(titles(all.sorted("title", false)), (std::vector<std::string>{"r2", "r1", "r0"}));
    // Filtering keeps the order of the sorted results: r2, r1, r0 becomes r2, r0.
    auto filtered = all.sorted("createdAt").filter("title != %@", db::args("r1"));
    ASSERT_TRUE(filtered.ok());
    EXPECT_EQ(titles(filtered.value()), (std::vector<std::string>{"r2", "r0"}));
    // sorted() hands back results directly, so an unknown property is reported by the error those
    // results carry.
    EXPECT_TRUE(all.sorted("nope").error().has_value());

    struct Bad {
        const char* text;
        // Number of default-constructed values passed with the text. With none, the %@ case must
        // fail on its argument count.
        std::size_t args;
        db::ErrorCode code;
    };
    // pics is a list, so a dotted path cannot go through it as it can through a link. The text
    // with ") OR (" would pair up its parentheses if it were wrapped in another pair, so it has to
    // be refused as it stands.
    for (const auto& b : std::vector<Bad>{{"status ==", 0, db::ErrorCode::InvalidPredicate},
                                          {"nope == 1", 0, db::ErrorCode::InvalidPredicate},
                                          {"pics.status == 1", 0, db::ErrorCode::InvalidPredicate},
                                          {"status == %@", 0, db::ErrorCode::WrongArgumentCount},
                                          {"status == 1 ) OR (1 == 1", 0, db::ErrorCode::InvalidPredicate},
                                          {"status == 'open", 0, db::ErrorCode::InvalidPredicate}}) {
        std::vector<db::Value> args(b.args);
        auto r = db_->objects("Record", b.text, args);
        ASSERT_FALSE(r.ok()) << b.text;
        EXPECT_TRUE(db::hasCode(r.error(), b.code)) << b.text << ": " << r.error().message;
    }
}

TEST_F(QueryTest, IndexOfFirstListItemMatchingWorksStoredAndInMemory) {
    auto e = std::make_shared<Entry>();
    // Users 7, 8 and 9 take indexes 0, 1 and 2. Only user 8 has type 2, so looking for 8 with type
    // 1 finds nothing although each half matches some item.
    for (std::int64_t user : {7, 8, 9}) {
        auto l = std::make_shared<Like>();
        (void)l->setValue("userId", user);
        (void)l->setValue("type", std::int64_t{user == 8 ? 2 : 1});
        (void)l->setLink("owner", e);
        ASSERT_TRUE(e->like().append(l).ok());
    }
    // Runs on the list before its entry is added and again on the list of the entry fetched back,
    // and both must give the same indexes. No match is a successful result holding nullopt; a
    // malformed predicate is a failed result.
    auto check = [&](db::List& list) {
        EXPECT_EQ(list.indexOfFirstMatching("userId == 9 AND type == 1").value(),
                  std::optional<std::size_t>(2));
        EXPECT_EQ(list.indexOfFirstMatching("userId == %@ AND type == 1", db::args(8)).value(), std::nullopt);
        // All three likes point back at this entry, so the first index is the answer.
        EXPECT_EQ(list.indexOfFirstMatching("owner.iden == %@", db::args(e->iden())).value(),
                  std::optional<std::size_t>(0));
        EXPECT_FALSE(list.indexOfFirstMatching("userId ==").ok());
    };
    check(e->like());
    ASSERT_TRUE(db_->write([&] { return db_->add(e); }).ok());
    auto back = db_->objects<Entry>().atAs<Entry>(0);
    check(back->like());
}

TEST_F(QueryTest, SqlAndInMemoryEvaluationAgree) {
    const std::vector<std::pair<std::int64_t, std::string>> rows = {
        {0, "Alpha"}, {1, "beta"}, {2, ""}, {3, "alphabet"}};
    for (const auto& [s, t] : rows) {
        auto r = makeRecord(0, s);
        r->setTitle(t);
        ASSERT_TRUE(db_->write([&] { return db_->add(r); }).ok());
    }
    // These touch points where SQLite and C++ can easily differ: letter case, empty strings, nil,
    // an integer against 1.0, a number searched for in a text. The test demands that both sides
    // agree and does not list the rows expected.
    const std::vector<std::string> predicates = {"status > 1",
                                                 "status >= 1 AND status < 3",
                                                 "NOT status == 0",
                                                 "title CONTAINS[c] 'ALPHA'",
                                                 "title BEGINSWITH 'al'",
                                                 "title ENDSWITH 'bet'",
                                                 "title == ''",
                                                 "title < 'b'",
                                                 "!(title != 'beta')",
                                                 "status == 1.0",
                                                 "height == 0",
                                                 "flag == false",
                                                 "title BEGINSWITH ''",
                                                 "TRUEPREDICATE",
                                                 "FALSEPREDICATE",
                                                 "status == nil",
                                                 "status != nil",
                                                 "title CONTAINS 1"};
    // The comparison below is between shared_ptrs, so each query must return these same instances
    // in the same order; equal copies would fail. Holding them here keeps them alive through the
    // loop.
    auto all = db_->objects<Record>().snapshot();
    for (const auto& text : predicates) {
        auto sql = db_->objects<Record>(text);
        ASSERT_TRUE(sql.ok()) << text << ": " << sql.error().message;
        auto p = db::Predicate::parse(text).value();
        std::vector<std::shared_ptr<db::Object>> memory;
        for (auto& o : all) {
            if (p.evaluate(*o, {}).value()) memory.push_back(o);
        }
        EXPECT_EQ(sql->snapshot(), memory) << text;
    }
}

TEST(PredicateParser, NeverCrashesOnArbitraryText) {
    const std::string alphabet = "abs.tu%@'\"()[]cd=!<>&|  ANDORNOTCONTAINS0123456789-_,\\";
    // The fixed seed gives the same texts on every run, so a failure can be repeated. They are 0
    // to 39 characters long, and either outcome is accepted as long as an error is
    // InvalidPredicate.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = static_cast<int>(rng() % 40);
        for (int k = 0; k < n; ++k) text.push_back(alphabet[rng() % alphabet.size()]);
        auto r = db::Predicate::parse(text);
        if (!r.ok()) {
            EXPECT_TRUE(db::hasCode(r.error(), db::ErrorCode::InvalidPredicate));
        }
    }
    // Deep nesting must come back as an error and not exhaust the stack. The second text is
    // balanced and is refused for its depth alone, while three levels pass. parse() is given no
    // schema, so the property name "a" is no obstacle.
    EXPECT_FALSE(db::Predicate::parse(std::string(100000, '(')).ok());
    EXPECT_FALSE(db::Predicate::parse(std::string(5000, '(') + "a == 1" + std::string(5000, ')')).ok());
    EXPECT_TRUE(db::Predicate::parse("(((a == 1)))").ok());
}

}  // namespace
