/*
 * Checks how server JSON becomes records and how records become JSON again. A fill reads
 * leniently: numbers may come as text, and missing, null or misshapen input falls back to
 * defaults. The dictionary made from a record is compared whole, so an extra or lost key fails as
 * surely as a wrong value. Further tests cover the defaults of new records, the local fields a
 * fill must not touch, the answer to a post, and the owners and order of nested lists.
 */
#include <gtest/gtest.h>

#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "Reusable/Like.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "testing/TestEnvironment.h"

namespace {

class RecordTypesTest : public harness::TestEnvironment {};

// One row of a fill table; `name` is printed when the row fails.
struct FillCase {
    const char* name;
    json::Value input;
    json::Value expected;  // dictionaryRepresentation after fill
};

// Starts from a new record on each call, so a key absent from the input shows the type's default
// in the result. `T` needs a default constructor, `fill` and `dictionaryRepresentation`.
template <typename T>
json::Value fillAndDump(const json::Value& input) {
    auto object = std::make_shared<T>();
    object->fill(input);
    return object->dictionaryRepresentation();
}

TEST_F(RecordTypesTest, LeafFillsReadLenientlyAndDictionariesHoldExactlyTheKeyedFields) {
    // The output has the same six keys whatever came in. Null text becomes "", the text "12"
    // becomes the number 12, and the unknown key "Extra" is dropped. An array in place of an
    // object yields the defaults alone.
    const std::vector<FillCase> pics = {
        {"numbers and null",
         {{"Size150", "a"}, {"Size300", nullptr}, {"PhotoId", 12}, {"Size300Height", 225.5}},
         {{"Size150", "a"},
          {"Size300", ""},
          {"Size800", ""},
          {"PhotoId", 12},
          {"Size300Height", 225.5},
          {"PhotoTime", ""}}},
        {"decimal text id",
         {{"PhotoId", "12"}, {"Extra", 1}},
         {{"Size150", ""},
          {"Size300", ""},
          {"Size800", ""},
          {"PhotoId", 12},
          {"Size300Height", 0.0},
          {"PhotoTime", ""}}},
        {"not an object",
         json::Value::array({1, 2}),
         {{"Size150", ""},
          {"Size300", ""},
          {"Size800", ""},
          {"PhotoId", 0},
          {"Size300Height", 0.0},
          {"PhotoTime", ""}}},
    };
    for (const auto& c : pics) EXPECT_EQ(fillAndDump<Pics>(c.input), c.expected) << c.name;

    // The last row passes null for the whole record: it fills like an empty object, giving id 0
    // and an empty name.
    const std::vector<FillCase> tags = {
        {"number and text", {{"TagId", 12}, {"TagName", "第一次"}}, {{"TagId", 12}, {"TagName", "第一次"}}},
        {"id as text only", {{"TagId", "58"}}, {{"TagId", 58}, {"TagName", ""}}},
        {"null", nullptr, {{"TagId", 0}, {"TagName", ""}}},
    };
    for (const auto& c : tags) EXPECT_EQ(fillAndDump<Tags>(c.input), c.expected) << c.name;

    const std::vector<FillCase> likes = {
        {"null nick",
         {{"UserNick", nullptr}, {"UserAvatar", "x"}, {"UserId", 5}},
         {{"UserNick", ""}, {"UserAvatar", "x"}, {"UserId", 5}}},
        {"id as text", {{"UserId", "77"}}, {{"UserNick", ""}, {"UserAvatar", ""}, {"UserId", 77}}},
    };
    for (const auto& c : likes) EXPECT_EQ(fillAndDump<Like>(c.input), c.expected) << c.name;

    // What a comment dumps when nothing was read: nine keys, ids at 0 and texts empty. The cases
    // below change a copy of it.
    const json::Value emptyComment = {{"UserNick", ""},      {"ReplyAvatar", ""}, {"ReplyUserId", 0},
                                      {"CommentId", 0},      {"Content", ""},     {"UserId", 0},
                                      {"ReplyUserNick", ""}, {"UserAvatar", ""},  {"Time", ""}};
    json::Value onlyContent = emptyComment;
    onlyContent["Content"] = "好可爱";
    // The input holds "31" as text, and the dictionary must hold the number.
    onlyContent["CommentId"] = 31;
    EXPECT_EQ(fillAndDump<Comment>({{"Content", "好可爱"}, {"CommentId", "31"}}), onlyContent);
    EXPECT_EQ(fillAndDump<Comment>(nullptr), emptyComment);
}

TEST_F(RecordTypesTest, NewRecordsHaveTheirDefaultsAndDistinctIdentities) {
    auto a = std::make_shared<Share>();
    auto b = std::make_shared<Share>();
    // 36 is the length of a UUID's text: 32 hex digits and 4 hyphens.
    EXPECT_EQ(a->iden().size(), 36U);
    EXPECT_NE(a->iden(), b->iden());
    // Compares the key with an upper-case copy of itself, so a lower-case hex letter fails. The
    // cast is needed because `toupper` is undefined for negative `char` values.
    EXPECT_EQ(a->iden(), [&] {
        std::string upper = a->iden();
        for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return upper;
    }());
    EXPECT_EQ(a->status(), 2);
    EXPECT_EQ(a->sync(), 1);
    EXPECT_EQ(a->change(), -1);
    EXPECT_FALSE(a->errorMsg());
    // Exact equality needs a clock that stands still between making the record and this call.
    EXPECT_EQ(a->createdAt(), fnd::Date::now());

    auto pic = std::make_shared<Pics>();
    EXPECT_EQ(pic->status(), 2);
    EXPECT_EQ(pic->taskId(), -1);
    EXPECT_FALSE(pic->sessionId());
    auto like = std::make_shared<Like>();
    EXPECT_EQ(like->status(), -1);
    EXPECT_EQ(like->type(), 1);
    EXPECT_EQ(std::make_shared<Comment>()->status(), -1);
    // A feed that was never filled has no share and dumps as an empty object; once filled, it has
    // one even from bad input.
    EXPECT_EQ(std::make_shared<Feed>()->dictionaryRepresentation(), json::Value::object());
    EXPECT_FALSE(Tags::primaryKey());
    EXPECT_EQ(Share::primaryKey(), "iden");

    // The key constants are never stored.
    EXPECT_EQ(Feed::ignoredProperties(),
              (std::vector<std::string>{"kFeedShareKey", "kFeedLikeKey", "kFeedCommentKey"}));
    EXPECT_EQ(Share::ignoredProperties().size(), 20U);
    for (const auto* schema : {&Share::schema(), &Pics::schema(), &Feed::schema(), &Like::schema(),
                               &Comment::schema(), &Tags::schema()}) {
        // Fails for a stored property whose name is "k" followed by a capital, as in
        // "kFeedShareKey". A name such as "kind" would pass. The size is tested before the second
        // character is read.
        for (const auto& p : schema->properties())
            EXPECT_NE(p.name.rfind("k", 0) == 0 && p.name.size() > 1 &&
                          std::isupper(static_cast<unsigned char>(p.name[1])),
                      true)
                << schema->name() << "." << p.name;
    }
}

TEST_F(RecordTypesTest, ShareFillReadsTheServerRecordAndLeavesLocalFieldsAlone) {
    struct SyncCase {
        json::Value familyGroup;
        std::int64_t sync;
    };
    // Zero, as number or text, gives sync 2, and so does a missing key; any other value listed
    // gives 1, -1 included. A new record starts at 1, so the 2 has to be written by the fill.
    for (const auto& c :
         std::vector<SyncCase>{{nullptr, 2}, {0, 2}, {1, 1}, {5, 1}, {-1, 1}, {"1", 1}, {"0", 2}}) {
        auto s = std::make_shared<Share>();
        json::Value j = json::Value::object();
        // The null row leaves the key out altogether; a key holding null is not tested here.
        if (!c.familyGroup.is_null()) j["FamilyGroup"] = c.familyGroup;
        s->fill(j);
        EXPECT_EQ(s->sync(), c.sync) << c.familyGroup.dump();
    }

    // Holds some traps on purpose. "isLike" and "IsLike" disagree, "Lng" and "AllowEdit" are text,
    // one pic is not an object, and "Height", "BabyIds" and "TagIds" name fields that a fill must
    // leave alone.
    const json::Value server = {{"Lat", 31.2},
                                {"Lng", "121.5"},
                                {"ShareId", 9001},
                                {"UserId", 7},
                                {"Type", 1},
                                {"isLike", "1"},
                                {"IsLike", 0},
                                {"Date", "2026-05-01"},
                                {"AllowDel", 1},
                                {"AllowEdit", "0"},
                                {"BabyAge", "1岁"},
                                {"Time", "昨天"},
                                {"Timestamp", 1.5e9},
                                {"Title", "第一次走路"},
                                {"UserNick", "妈妈"},
                                {"Addr", "上海"},
                                {"Relation", "妈妈"},
                                {"UserAvatar", "http://a/b.jpg"},
                                {"Lunar", "四月"},
                                {"FamilyGroup", 1},
                                {"Tags", {{{"TagId", 3}, {"TagName", "走路"}}, {{"TagId", "4"}}}},
                                {"Pics", {{{"Size150", "s"}, {"PhotoId", 101}}, "not an object"}},
                                {"Height", 170},
                                {"BabyIds", "12"},
                                {"TagIds", "3,4"}};
    auto share = std::make_shared<Share>();
    // Kept to show that a fill from the server does not give the record a new local key.
    const std::string iden = share->iden();
    share->fill(server);
    // Taken from "isLike", which is "1"; reading "IsLike" would give 0.
    EXPECT_EQ(share->isLike(), 1);
    EXPECT_EQ(share->lng(), 121.5);
    EXPECT_EQ(share->status(), 2);
    EXPECT_EQ(share->iden(), iden);
    // The input says 170, yet the height stays at its default because it is a local field, like
    // the two id lists below.
    EXPECT_EQ(share->height(), 0.0);
    EXPECT_EQ(share->babyIds(), "");
    EXPECT_EQ(share->tagIds(), "");
    ASSERT_EQ(share->tags().size(), 2U);
    // The entry that is not an object still makes a pic with default values, so places in the list
    // match those in the input.
    ASSERT_EQ(share->pics().size(), 2U);
    EXPECT_EQ(share->tagAt(1)->tagId(), 4);
    // Each child points back to the record that holds it, here checked for a tag and for the pic
    // made from bad input.
    EXPECT_EQ(share->tagAt(0)->owner(), share);
    EXPECT_EQ(share->picAt(1)->owner(), share);
    EXPECT_EQ(share->picAt(1)->status(), 2);

    // Round trip: the dictionary is what the fill reads, lists in order.
    const json::Value dict = share->dictionaryRepresentation();
    EXPECT_FALSE(dict.contains("FamilyGroup"));
    EXPECT_FALSE(dict.contains("iden"));
    EXPECT_EQ(dict["Tags"].size(), 2U);
    EXPECT_EQ(dict["Pics"][0]["PhotoId"], 101);
    // Filling from the dictionary and dumping again must give the same dictionary. The sync value
    // is not carried: it was 1 from "FamilyGroup" and falls to 2 here.
    auto again = std::make_shared<Share>();
    again->fill(dict);
    EXPECT_EQ(again->dictionaryRepresentation(), dict);
    EXPECT_EQ(again->sync(), 2);  // the dictionary carries no "FamilyGroup"

    // A second fill appends to the lists.
    share->fill(server);
    // Two tags from the first fill and two from the second; a caller that wants the lists replaced
    // needs a new record.
    EXPECT_EQ(share->tags().size(), 4U);
    // An empty list is left out of the dictionary, not written as an empty array.
    EXPECT_FALSE(std::make_shared<Share>()->dictionaryRepresentation().contains("Tags"));
}

TEST_F(RecordTypesTest, APostAnswerWritesTheKeysItHoldsAndLeavesTheRecordsOwnValueForTheOthers) {
    // An edit as the composer leaves it: the member's text, the server's time, age and rights off
    // while it is sent.
    auto edited = [] {
        auto s = std::make_shared<Share>();
        s->setShareId(3003);
        s->setTitle("小树会坐了");
        s->setTime("1天前");
        s->setLunar("冬月初二");
        s->setBabyAge("10个月");
        s->setRelation("妈妈");
        s->setAllowEdit(0);
        s->setAllowDel(0);
        return s;
    };
    // Gathers the fields an answer may change, so one comparison covers them all. The values are
    // given by position and five neighbours are strings, so a swapped pair would still compile:
    // keep the order the same in every initializer.
    struct Fields {
        std::int64_t shareId, allowEdit, allowDel;
        std::string lunar, babyAge, time, title, relation;
        bool operator==(const Fields&) const = default;
    };
    auto fields = [](const Share& s) {
        return Fields{s.shareId(), s.allowEdit(), s.allowDel(), s.lunar(),
                      s.babyAge(), s.time(),      s.title(),    s.relation()};
    };
    // Must match what `edited` sets; it is the expected result wherever the answer brings nothing
    // usable.
    const Fields own{3003, 0, 0, "冬月初二", "10个月", "1天前", "小树会坐了", "妈妈"};
    struct Case {
        const char* name;
        json::Value answer;
        Fields expected;
    };
    // The rule in these rows is that a missing key or a null leaves the record's value, while an
    // empty text overwrites it. So a null "Title" keeps "小树会坐了", but an empty "Lunar" clears
    // "冬月初二". Rights sent as text count too: "1" gives 1.
    const std::vector<Case> cases = {
        {"every key",
         {{"ShareId", 3003},
          {"AllowEdit", 1},
          {"AllowDel", "1"},
          {"Lunar", "冬月初三"},
          {"BabyAge", "10个月1天"},
          {"Time", "刚刚"},
          {"Title", "小树自己坐起来了"},
          {"Relation", "爸爸"}},
         {3003, 1, 1, "冬月初三", "10个月1天", "刚刚", "小树自己坐起来了", "爸爸"}},
        // What a bare acknowledgement holds: the standing of the child, no record fields.
        {"no record keys", {{"Rank", 2}, {"HappinessNum", 40}, {"FeedCount", 7}}, own},
        {"not an object", json::Value::array({1, 2}), own},
        {"nulls are no values",
         {{"ShareId", nullptr}, {"Title", nullptr}, {"Time", nullptr}, {"AllowEdit", 1}, {"AllowDel", 1}},
         {3003, 1, 1, "冬月初二", "10个月", "1天前", "小树会坐了", "妈妈"}},
        // A key the server does send is its word, an empty text included.
        {"empty texts given",
         {{"Lunar", ""}, {"Relation", ""}},
         {3003, 0, 0, "", "10个月", "1天前", "小树会坐了", ""}},
    };
    for (const auto& c : cases) {
        // Made anew for each row, since taking an answer changes the record.
        auto share = edited();
        share->takePostedAnswer(c.answer);
        EXPECT_EQ(fields(*share), c.expected) << c.name;
    }

    // A new record takes the server's id and fields from its answer.
    auto fresh = std::make_shared<Share>();
    fresh->setTitle("第一次走路");
    fresh->takePostedAnswer({{"ShareId", 9001}, {"AllowEdit", 1}, {"AllowDel", 1}, {"Time", "刚刚"}});
    // The title was set locally and is not in the answer, so it stays. Lunar, age and relation
    // were set by neither side and remain empty.
    EXPECT_EQ(fields(*fresh), (Fields{9001, 1, 1, "", "", "刚刚", "第一次走路", ""}));
}

TEST_F(RecordTypesTest, FeedFillAlwaysMakesARecordAndKeepsItemOrderAndOwners) {
    // Null, an empty object, a text, a number and an empty array each stand in for all three parts
    // at once. The share must still exist, so code using a filled feed needs no null check for it,
    // while both lists stay empty.
    for (const auto& bad :
         std::vector<json::Value>{nullptr, json::Value::object(), "x", 3, json::Value::array()}) {
        auto feed = std::make_shared<Feed>();
        feed->fill({{"Like", bad}, {"Comment", bad}, {"Share", bad}});
        ASSERT_TRUE(feed->share()) << bad.dump();
        EXPECT_EQ(feed->like().size(), 0U);
        EXPECT_EQ(feed->comment().size(), 0U);
        EXPECT_FALSE(feed->dictionaryRepresentation().contains("Like"));
    }
    auto feed = std::make_shared<Feed>();
    // Two items in each list, told apart by their values, so that a reversed order would show in
    // the checks at index 1.
    feed->fill({{"Share", {{"ShareId", 5}}},
                {"Like", {{{"UserId", 1}}, {{"UserId", 2}}}},
                {"Comment", {{{"Content", "a"}}, {{"Content", "b"}}}}});
    ASSERT_EQ(feed->like().size(), 2U);
    EXPECT_EQ(feed->like().atAs<Like>(1)->userId(), 2);
    // The owner must be this very feed, not an equal one: the comparison is between pointers.
    EXPECT_EQ(feed->like().atAs<Like>(0)->owner(), feed);
    EXPECT_EQ(feed->comment().atAs<Comment>(1)->content(), "b");
    EXPECT_EQ(feed->comment().atAs<Comment>(1)->owner(), feed);
    const auto dict = feed->dictionaryRepresentation();
    EXPECT_EQ(dict["Share"]["ShareId"], 5);
    EXPECT_EQ(dict["Comment"][0]["Content"], "a");
    auto other = std::make_shared<Feed>();
    other->fill(dict);
    EXPECT_EQ(other->dictionaryRepresentation(), dict);
    // The local key is not part of the dictionary, so two feeds with equal content remain separate
    // records.
    EXPECT_NE(other->iden(), feed->iden());
}

}  // namespace
