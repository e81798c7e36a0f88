// The rows the ranking data sources build from the answer shapes the server sends,
// and what the models keep of an answer.
#include <gtest/gtest.h>

#include "ViewControllers/Ranking/HappinessRankingDataSource.h"
#include "ViewControllers/Ranking/HappinessRankingModel.h"
#include "testing/TestEnvironment.h"

namespace {

// child(7) has BabyId 7, the name 宝宝7 and Rank 7. These three keys are counted further down, so
// adding one here breaks that test.
json::Value child(int id) {
    return json::Value{{"BabyId", id}, {"BabyName", "宝宝" + std::to_string(id)}, {"Rank", id}};
}

// What one row carries of the added keys, in a compact form: class, isMyBaby, index, bottom.
std::string describe(const json::Value& row) {
    // Any class other than the empty one reads as "child".
    std::string text =
        json::getString(row, "cellClass") == kHappinessRankingEmptyCellClass ? "empty" : "child";
    // The fixed order of the keys makes the text stable, and an absent key leaves no trace. An own
    // child thus reads "child isMyBaby=1 index=0 id=1".
    for (const char* key : {"isMyBaby", "index", "needShowBottomView"}) {
        if (const json::Value* v = json::member(row, key)) {
            // The flags are texts, never numbers or booleans.
            EXPECT_TRUE(v->is_string()) << key << " of " << json::dump(row);
            text += std::string(" ") + key + "=" + json::getString(*v);
        }
    }
    if (const json::Value* id = json::member(row, "BabyId")) text += " id=" + json::getString(*id);
    return text;
}

std::vector<std::vector<std::string>> describe(const RankingRows& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& section : rows.items) {
        // The section is added before its rows are looked at, so a section without rows stays
        // visible as an empty list instead of vanishing.
        out.emplace_back();
        for (const auto& row : section) out.back().push_back(describe(row));
    }
    return out;
}

struct Shape {
    const char* name;
    // Only the "Result" part of an answer, which is what readRankingAnswer() takes.
    json::Value result;
    std::vector<std::vector<std::string>> rows;
};

class RankingRowsTest : public ::testing::TestWithParam<Shape> {};

// Runs the two steps a screen's data goes through, reading the answer and then building rows, so
// wrong kinds of input have to survive both.
TEST_P(RankingRowsTest, BuildsSectionsFromTheAnswer) {
    const auto& shape = GetParam();
    const auto answer = readRankingAnswer(shape.result);
    const auto rows = buildRankingRows(answer.myBabys, answer.list);
    EXPECT_EQ(describe(rows), shape.rows);
    // Sections and items are parallel lists, matched by position, so their lengths may never
    // differ.
    EXPECT_EQ(rows.sections.size(), rows.items.size());
    for (const auto& title : rows.sections) EXPECT_EQ(title, "");
}

// Two own children, three ranked ones and the first ranked child as leader. Three tests share it,
// and the later ones rely on ids 1, 2 and 7.
const json::Value kTwoAndThree{
    {"MyBaby", {child(1), child(2)}}, {"List", {child(7), child(8), child(9)}}, {"Info", child(7)}};

// With no child at all there is one section holding the empty row. With any child there are two,
// own children first, even if one of them has no rows, as own_only and ranked_only show. In
// own_and_ranked the last own child gets needShowBottomView; the single child of own_only does
// not.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RankingRowsTest,
    ::testing::Values(
        Shape{"empty_arrays",
              json::Value{{"MyBaby", json::Value::array()}, {"List", json::Value::array()}},
              {{"empty"}}},
        Shape{"no_keys", json::Value::object(), {{"empty"}}},
        Shape{"not_an_object", json::Value("oops"), {{"empty"}}},
        Shape{"keys_of_the_wrong_kind", json::Value{{"MyBaby", "x"}, {"List", 3}}, {{"empty"}}},
        Shape{"own_and_ranked",
              kTwoAndThree,
              {{"child isMyBaby=1 index=0 id=1", "child isMyBaby=1 index=1 needShowBottomView=1 id=2"},
               {"child isMyBaby=0 id=7", "child isMyBaby=0 id=8", "child isMyBaby=0 id=9"}}},
        Shape{"own_only",
              json::Value{{"MyBaby", {child(1)}}, {"List", json::Value::array()}},
              {{"child isMyBaby=1 index=0 id=1"}, {}}},
        Shape{"ranked_only", json::Value{{"List", {child(7)}}}, {{}, {"child isMyBaby=0 id=7"}}},
        // A child that is not an object still gets a row, which opens nothing.
        Shape{"child_not_an_object", json::Value{{"List", {5}}}, {{}, {"child isMyBaby=0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST may share the name of the TEST_P suite, because the parameter tests run as
// "Shapes/RankingRowsTest" and so the two never mix fixtures.
TEST(RankingRowsTest, TheEmptyRowHoldsItsClassAlone) {
    const auto rows = buildRankingRows({}, {});
    ASSERT_EQ(rows.items.size(), 1u);
    ASSERT_EQ(rows.items[0].size(), 1u);
    // Compares the whole object, so an added flag such as isMyBaby would fail here.
    EXPECT_EQ(rows.items[0][0], (json::Value{{"cellClass", "HappinessRankingEmptyCell"}}));
}

TEST(RankingRowsTest, RowsAreCopiesAndTheModelKeepsWhatTheServerSent) {
    HappinessRankingModel model;
    model.parse(ApiResult(json::Value{{"Status", 200}, {"Result", kTwoAndThree}}));
    const auto rows = buildRankingRows(model.myBabys(), model.items());
    EXPECT_EQ(rows.items[0][0]["BabyName"], "宝宝1");
    // Each child was sent with three keys. More than that would mean the flags of the rows had
    // been written into the model's own data.
    for (const auto& kept : model.myBabys()) EXPECT_EQ(kept.size(), 3u) << json::dump(kept);
    for (const auto& kept : model.items()) EXPECT_FALSE(kept.contains("cellClass"));
    ASSERT_TRUE(model.infoData());
    // The leader is kept apart from the list: child 7 is both the first ranked row and the "Info"
    // object.
    EXPECT_EQ((*model.infoData())["BabyId"], 7);
}

TEST(RankingRowsTest, EachAnswerReplacesTheLastOneAndEndsTheList) {
    HappinessRankingRealTimeModel model;
    model.parse(ApiResult(json::Value{{"Status", 200}, {"Result", kTwoAndThree}}));
    // Makes sure there was a leader to lose, as the null checked below would prove nothing
    // otherwise.
    EXPECT_FALSE(model.infoData()->is_null());
    // A shorter answer without "Info" leaves nothing of the first, and a JSON null for the leader.
    const ApiResult second(json::Value{{"Status", 200}, {"Result", {{"List", {child(4)}}}}});
    model.parse(second);
    EXPECT_TRUE(model.myBabys().empty());
    ASSERT_EQ(model.items().size(), 1u);
    // One item with id 4, so the list was replaced and not appended to.
    EXPECT_EQ(model.items()[0]["BabyId"], 4);
    // The optional holds a value, and that value is JSON null. An answer without a leader can so
    // be told from no answer yet.
    ASSERT_TRUE(model.infoData());
    EXPECT_TRUE(model.infoData()->is_null());
    // One answer is the whole ranking, so there is no next page to ask for, however few items
    // came.
    EXPECT_TRUE(model.isFinished(second));
}

class RankingModelTest : public harness::TestEnvironment {};

TEST_F(RankingModelTest, EachModelAsksItsOwnRouteWithTheParametersUnchanged) {
    // The text type, the date and the numeric limit and offset must all arrive with the kinds they
    // have here, since the comparison below covers the whole object.
    const json::Value parameters{{"type", "3"}, {"date", "2026-01-01"}, {"limit", 10}, {"offset", 0}};
    HappinessRankingModel tab;
    HappinessRankingRealTimeModel dated;
    auto a = tab.makeRequest(parameters);
    auto b = dated.makeRequest(parameters);
    // Both requests are read through pointers next, so the test stops here if either is missing.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->path, "Center/Happiness/happinessList");
    EXPECT_EQ(b->path, "Center/Happiness/historyHappinessList");
    EXPECT_EQ(a->parameters, parameters);
    EXPECT_EQ(b->parameters, parameters);
    // Never answered from the response cache: one answer per load.
    EXPECT_FALSE(a->getCache);
}

}  // namespace
