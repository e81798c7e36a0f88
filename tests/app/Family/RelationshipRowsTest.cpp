// The rules of the relatives' screens without a screen: the rows of a relative's page,
// the reminder's relation, the invitation text, the two name fields' rules and the
// footer row's layouts and heights.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Family/RelationshipRows.h"
#include "ViewControllers/Family/RelationshipSettingCells.h"
#include "foundation/UserDefaults.h"
#include "services/SharingClient.h"
#include "testing/TestEnvironment.h"
#include "ui/Make.h"

namespace {

using relationship::buildRows;
using Json = json::Value;

// Checks the rules behind the relatives' screens on plain JSON, with no server and no navigation.
// buildRows turns a mode and a server answer into an ordered list of rows, each naming its cell in
// "cellClass"; the helpers below shrink such a list to short texts that tables of cases can
// compare. Order matters as much as content, because rows are also looked up by index. Only the
// reminder test touches stored defaults, which it fills and clears itself, and only the footer
// test builds a cell.
class RelationshipRowsTest : public harness::TestEnvironment {};

// Comparing the whole list at once checks the number of rows and their order together with their
// classes.
std::vector<std::string> classes(const std::vector<Json>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(json::getString(row, "cellClass"));
    return out;
}

// Numbering starts at 1, so a child's name tells its place: children(4) ends with "c4".
// children(0) is an empty array, not null.
Json children(int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) {
        std::string name = "c";  // appended, not added to the literal: GCC 12 warns falsely
        name += std::to_string(i);
        list.push_back({{"BabyId", i}, {"BabyName", name}});
    }
    return list;
}

// The children rows' group sizes and each row's "AcceptType" ("-" when it has none).
std::vector<std::string> childRows(const std::vector<Json>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        if (json::getString(row, "cellClass") != "SomeoneElsesBabyCell") continue;
        // The size comes first and the AcceptType is joined to it as text, so "21" means two
        // children with AcceptType "1", and "3-" means three without the key.
        out.push_back(std::to_string(json::getArray(row, "dataInfo").size()) +
                      (row.contains("AcceptType") ? json::getString(row, "AcceptType") : "-"));
    }
    return out;
}

// Gives the caption of the first row of that class. "none" means there is no such row, which an
// empty caption could not tell.
std::string caption(const std::vector<Json>& rows, const char* cellClass) {
    for (const auto& row : rows)
        if (json::getString(row, "cellClass") == cellClass) return json::getString(row, "staticName");
    return "none";
}

// An empty type accepts a row of any type. A type is needed where several rows share a class, as
// the static rows do.
bool has(const std::vector<Json>& rows, const std::string& cellClass, const std::string& type = "") {
    for (const auto& row : rows)
        if (json::getString(row, "cellClass") == cellClass &&
            (type.empty() || json::getString(row, "type") == type))
            return true;
    return false;
}

TEST_F(RelationshipRowsTest, TheInvitationModeAlwaysHasItsSixRowsAndAFooterCarryingTheAnswer) {
    // The rows do not depend on the answer: an array or a bare text gives the same six as an
    // object, and the four children in the second answer add no child rows.
    for (const Json& answer : {Json::object(), Json{{"Type", "2"}, {"Babys", children(4)}, {"IsFriend", 1}},
                               Json::array(), Json("text")}) {
        SCOPED_TRACE(answer.dump());
        const auto rows = buildRows(RelataionSetting::Invitation, answer);
        EXPECT_EQ(classes(rows),
                  (std::vector<std::string>{"RelationshipSettingInvitationCell", "RelationshipEditCell",
                                            "RelationshipStaticCell", "RelationshipEditCell",
                                            "RelationshipStaticCell", "RelationshipFotterCell"}));
        EXPECT_EQ(json::getString(rows[1], "type"), "relation");
        EXPECT_EQ(json::getString(rows[1], "title"), "与我小孩的关系");
        EXPECT_EQ(json::getString(rows[3], "type"), "remarkName");
        // The footer row carries the mode next to the answer's own entries, because the footer
        // cell chooses its layout from both.
        EXPECT_EQ(json::getString(rows[5], "RelataionSetting"), "Invitation");
        // The kind is tested first, since two of the answers are not objects and have no keys to
        // look up.
        if (answer.is_object() && answer.contains("Type")) {
            EXPECT_EQ(json::getString(rows[5], "Type"), "2");
        }
    }
}

TEST_F(RelationshipRowsTest, ChildrenComeInRowsOfThreeInTheirOrderWithGenderedCaptions) {
    struct Case {
        int count;
        std::vector<std::string> rows;
    };
    // Groups are filled in order and the last takes the rest: seven children give 3, 3 and 1. With
    // none there is no child row, and the empty cell stands in.
    for (const auto& c : {Case{0, {}}, Case{1, {"1-"}}, Case{3, {"3-"}}, Case{4, {"3-", "1-"}},
                          Case{6, {"3-", "3-"}}, Case{7, {"3-", "3-", "1-"}}}) {
        SCOPED_TRACE(c.count);
        const auto rows = buildRows(
            RelataionSetting::FamilyInformation,
            {{"Info", {{"UserId", 7}}}, {"Relation", Json::object()}, {"Babys", children(c.count)}});
        EXPECT_EQ(childRows(rows), c.rows);
        EXPECT_EQ(has(rows, "EmptyBabyCell"), c.count == 0);
        if (c.count == 4) {
            // The first group of children is at index 4, so the second is at 5 and starts with the
            // fourth child.
            const auto& second = rows[5];
            EXPECT_EQ(json::getString(json::getArray(second, "dataInfo")[0], "BabyName"), "c4");
        }
    }
    struct Gender {
        Json answer;
        const char* caption;
        const char* empty;
    };
    // The outer "Gender" wins over the one inside "Info": the first case has "1" outside and "0"
    // inside and reads as male. Zero counts as female whether it is a number or text, and a value
    // of another kind, such as true, falls back to the neutral wording.
    for (const auto& g :
         {Gender{{{"Gender", "1"}, {"Info", {{"Gender", {{"GenderId", "0"}}}}}},
                 "他的小孩",
                 "他还没添加有小孩～"},
          Gender{{{"Info", {{"Gender", {{"GenderId", 0}}}}}}, "她的小孩", "她还没添加有小孩～"},
          Gender{{{"Gender", "0"}}, "她的小孩", "她还没添加有小孩～"},
          Gender{{{"Gender", true}}, "TA的小孩", "TA还没有添加小孩～"},
          Gender{Json::object(), "TA的小孩", "TA还没有添加小孩～"}}) {
        SCOPED_TRACE(g.answer.dump());
        const auto rows = buildRows(RelataionSetting::FamilyInformation, g.answer);
        EXPECT_EQ(caption(rows, "HisBabayTopStaticCell"), g.caption);
        EXPECT_EQ(caption(rows, "EmptyBabyCell"), g.empty);
    }
}

TEST_F(RelationshipRowsTest, AcceptingReadsIsFriendAndAcceptTypeAsTextOrAsDictionaryEntries) {
    struct Case {
        const char* name;
        Json answer;
        std::vector<std::string> childRows;
        bool reminder;
        bool footer;
    };
    // The kind of a value matters, not just its content. Child rows get "1" when AcceptType is
    // present, even as null, or when IsFriend is the number 1; the text "1" leaves them at "0".
    // The reminder takes either form of IsFriend. The footer appears for the number 0 in
    // AcceptType, or for IsFriend "0" when AcceptType is absent.
    const Case cases[] = {
        {"accepted, a number",
         {{"IsFriend", 1}, {"Babys", children(2)}, {"Reminder", "已是亲友"}},
         {"21"},
         true,
         false},
        {"accepted, AcceptType number 0",
         {{"IsFriend", 1}, {"AcceptType", 0}, {"Babys", children(1)}},
         {"11"},
         true,
         true},
        {"waiting", {{"IsFriend", "0"}, {"Babys", children(1)}}, {"10"}, false, true},
        {"accepted as text", {{"IsFriend", "1"}, {"Babys", children(1)}}, {"10"}, true, false},
        {"AcceptType text",
         {{"IsFriend", "0"}, {"AcceptType", "0"}, {"Babys", children(1)}},
         {"11"},
         false,
         false},
        {"AcceptType null",
         {{"IsFriend", "0"}, {"AcceptType", nullptr}, {"Babys", children(1)}},
         {"11"},
         false,
         false},
        {"nothing", Json::object(), {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = buildRows(RelataionSetting::AcceptInvitation, c.answer);
        EXPECT_EQ(childRows(rows), c.childRows);
        // Found by type as well as class, because other static rows use the same cell.
        EXPECT_EQ(has(rows, "RelationshipStaticCell", "staticRemarkName"), c.reminder);
        EXPECT_EQ(has(rows, "RelationshipFotterCell"), c.footer);
        EXPECT_EQ(json::getString(rows[0], "cellClass"), "RelationshipSettingCell");
        // Only the first case brings its own reminder text, which must become the row's title.
        if (c.reminder && c.answer.contains("Reminder")) {
            for (const auto& row : rows)
                if (json::getString(row, "type") == "staticRemarkName") {
                    EXPECT_EQ(json::getString(row, "title"), "已是亲友");
                }
        }
    }
    // The information mode's footer: only for the number 0.
    for (const auto& [acceptType, footer] :
         std::vector<std::pair<Json, bool>>{{0, true}, {"0", false}, {nullptr, false}}) {
        Json answer = {{"Info", Json::object()}, {"Relation", Json::object()}};
        // Null in this table means that the key is left out, so the third case tests an answer
        // without AcceptType.
        if (!acceptType.is_null()) answer["AcceptType"] = acceptType;
        EXPECT_EQ(has(buildRows(RelataionSetting::FamilyInformation, answer), "RelationshipFotterCell"),
                  footer)
            << acceptType.dump();
    }
}

TEST_F(RelationshipRowsTest, RowsCopyTheirSourcesAndSitWhereTheTapsLookForThem) {
    const Json answer = {{"Info", {{"UserId", 9}, {"NickName", "老公"}}},
                         {"Relation", {{"RelationId", 1}, {"RelationName", "爸爸"}}},
                         {"Babys", Json::array({"not a child", 5})}};
    // A copy taken beforehand shows that building rows changes nothing in the answer they are
    // built from.
    const Json before = answer;
    const auto rows = buildRows(RelataionSetting::FamilyInformation, answer);
    EXPECT_EQ(answer, before);
    EXPECT_EQ(json::getString(rows[relationship::kRelationRow], "RelationName"), "爸爸");
    EXPECT_EQ(
        json::getString(rows[relationship::remarkNameRow(RelataionSetting::FamilyInformation)], "NickName"),
        "老公");
    EXPECT_EQ(relationship::remarkNameRow(RelataionSetting::AcceptInvitation), 2);
    // One further down than in the other two modes, because the invitation places a static row
    // between the relation and the remark name.
    EXPECT_EQ(relationship::remarkNameRow(RelataionSetting::Invitation), 3);
    // Child entries of the wrong kind arrive as empty objects.
    EXPECT_EQ(json::getArray(rows[4], "dataInfo"), Json::array({Json::object(), Json::object()}));

    // "Info" and "Relation" of the wrong kind build from empty objects.
    const auto odd = buildRows(RelataionSetting::FamilyInformation, {{"Info", "x"}, {"Relation", 3}});
    EXPECT_EQ(json::getString(odd[0], "cellClass"), "RelationshipSettingCell");
    EXPECT_EQ(json::getString(odd[1], "type"), "relation");
    // Building from an empty object adds no made-up entry for the member's id.
    EXPECT_FALSE(odd[0].contains("UserId"));
}

TEST_F(RelationshipRowsTest, AReminderRelationIsTakenOverOnlyUnderTheHubAndOnlyOnce) {
    auto& defaults = fnd::UserDefaults::standard();
    // Run again for each case, since a case that takes the relation over also removes both keys.
    auto store = [&] {
        defaults.setString(relationship::kRetationIdKey, "2");
        defaults.setString(relationship::kRetationNameKey, "妈妈");
    };
    struct Case {
        RelataionSetting mode;
        bool aboveHub;
        bool taken;
    };
    // Two things are needed: the page lies above the hub, and its mode is not the information
    // mode. Each refused case lacks at least one of them.
    for (const auto& c : {Case{RelataionSetting::Invitation, true, true},
                          Case{RelataionSetting::AcceptInvitation, true, true},
                          Case{RelataionSetting::FamilyInformation, true, false},
                          Case{RelataionSetting::Invitation, false, false},
                          Case{RelataionSetting::AcceptInvitation, false, false}}) {
        SCOPED_TRACE(std::string(relataionSettingName(c.mode)) + (c.aboveHub ? " above the hub" : ""));
        store();
        // The record starts with another relation, so a take-over is visible: 5 and 奶奶 become 2
        // and 妈妈.
        Json record = {{"RelationId", 5}, {"RelationName", "奶奶"}};
        EXPECT_EQ(relationship::takeOverReminderRelation(c.mode, c.aboveHub, record, defaults), c.taken);
        EXPECT_EQ(json::getString(record, "RelationName"), c.taken ? "妈妈" : "奶奶");
        // getString also gives a number as text, so the untouched 5 compares as "5".
        EXPECT_EQ(json::getString(record, "RelationId"), c.taken ? "2" : "5");
        // A page that does not take the relation must leave it stored, for a later page that may.
        EXPECT_EQ(defaults.contains(relationship::kRetationIdKey), !c.taken);
        EXPECT_EQ(defaults.contains(relationship::kRetationNameKey), !c.taken);
        if (c.taken) {
            // Later builds read the record; nothing is stored any more.
            EXPECT_FALSE(relationship::takeOverReminderRelation(c.mode, c.aboveHub, record, defaults));
            // The taken relation now lives in the record, so rows built later show it although the
            // defaults are empty.
            EXPECT_EQ(json::getString(buildRows(c.mode, record)[1], "RelationName"), "妈妈");
        }
        // The cases that take nothing leave both keys behind, and the defaults are shared, so they
        // are removed before the next case or test.
        defaults.remove(relationship::kRetationIdKey);
        defaults.remove(relationship::kRetationNameKey);
    }
}

TEST_F(RelationshipRowsTest, TheInvitationTextNamesTheYoungestChildWhenThereIsAName) {
    const std::string without = "我在Dalmeno关注了亲友小孩的动态，你也来试一下吧！";
    // A missing, null or empty name and an answer that is no object all give the general text;
    // otherwise an empty name would leave a gap in the sentence.
    for (const auto& [answer, text] : std::vector<std::pair<Json, std::string>>{
             {Json::object(), without},
             {{{"Name", nullptr}}, without},
             {{{"Name", ""}}, without},
             {{{"Name", "雨"}}, "来Dalmeno和我一起记录雨的成长吧！"},
             {{{"Name", "小树"}}, "来Dalmeno和我一起记录小树的成长吧！"},
             {Json::array(), without}})
        EXPECT_EQ(relationship::invitationText(answer), text) << answer.dump();
    EXPECT_EQ(relationship::invitationLink("http://m.test", 1001),
              "http://m.test/app/invite.php?do=weixin&uid=1001");
}

TEST_F(RelationshipRowsTest, RemarkAndRelationNamesAreCutWhileTypedAndJudgedWhenSaved) {
    struct Cut {
        const char* typed;
        const char* remark;    // what the remark field keeps
        const char* relation;  // what the custom-relation field keeps
    };
    // The remark field first removes emoji and then keeps eight characters; the relation field
    // keeps six and leaves emoji alone. Characters are counted as the reader sees them: the family
    // emoji, made of several code points, goes or stays as one. The space after it is kept, so the
    // remark becomes " 家".
    for (const auto& c :
         {Cut{"一二三四五六七八九", "一二三四五六七八", "一二三四五六"},
          Cut{"abcdefghijklmnopqrst", "abcdefgh", "abcdef"}, Cut{"小雨😀妈", "小雨妈", "小雨😀妈"},
          Cut{"👨‍👩‍👧 家", " 家", "👨‍👩‍👧 家"}, Cut{"", "", ""}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(relationship::cleanedRemarkName(c.typed), c.remark);
        EXPECT_EQ(relationship::cutRelationName(c.typed), c.relation);
    }
    using Refusal = std::optional<std::string>;
    struct Save {
        const char* text;
        Refusal remark;
        Refusal relation;
    };
    // Nullopt means the name may be saved. Spaces alone count as nothing typed, but beside other
    // text they count as characters, so " 雨" has the two it needs. Twelve is the last length
    // accepted for a remark and thirteen is refused, while a relation of thirteen passes this
    // check because its length is limited during typing.
    for (const auto& s :
         {Save{"", "请输入备注名", "请输入关系名"}, Save{"   ", "请输入备注名", "请输入关系名"},
          Save{"雨", "备注名最少2个字", "最少两个字"}, Save{" 雨", std::nullopt, std::nullopt},
          Save{"小雨", std::nullopt, std::nullopt},
          Save{"一二三四五六七八九十一二", std::nullopt, std::nullopt},
          Save{"一二三四五六七八九十一二三", "备注名不能超过12个字", std::nullopt}}) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(relationship::remarkNameRefusal(s.text), s.remark);
        EXPECT_EQ(relationship::relationNameRefusal(s.text), s.relation);
    }
}

TEST_F(RelationshipRowsTest, TheFooterLaysItselfOutByModeTypeAndTheMessengerApp) {
    auto sharing = services::ScriptedSharingClient::installed();
    ASSERT_TRUE(sharing);
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, 375, 667});
    struct Case {
        const char* name;
        Json row;
        bool messenger;
        // visible: top line, left view, right view, add button; then the height
        std::string visible;
        double height;
    };
    // Read "-LR-" as top line hidden, left and right views shown, add button hidden. In the
    // invitation mode types 0 and 2 offer the two ways to send, and other types fall back to the
    // add button; type 4 does so too but keeps the taller 129. The top line shows only outside the
    // invitation and accepting modes. Type may be a number or text.
    const Case cases[] = {
        {"invite, installed", {{"RelataionSetting", "Invitation"}, {"Type", "0"}}, true, "-LR-", 129},
        {"invite, missing", {{"RelataionSetting", "Invitation"}, {"Type", 2}}, false, "--R-", 129},
        {"relative", {{"RelataionSetting", "Invitation"}, {"Type", "4"}}, true, "---A", 129},
        {"member", {{"RelataionSetting", "Invitation"}, {"Type", "1"}}, true, "---A", 74},
        {"invited", {{"RelataionSetting", "Invitation"}, {"Type", "3"}}, true, "---A", 74},
        {"other", {{"RelataionSetting", "Invitation"}, {"Type", "5"}}, true, "---A", 74},
        {"no type", {{"RelataionSetting", "Invitation"}}, true, "---A", 74},
        {"accepting", {{"RelataionSetting", "AcceptInvitation"}, {"Type", "0"}}, true, "---A", 74},
        {"information", {{"RelataionSetting", "FamilyInformation"}}, true, "T--A", 74},
        {"no mode", Json::object(), true, "T--A", 74},
    };
    // One cell serves all the cases, so each layout must also undo the one before it.
    auto cell = ui::make<RelationshipFotterCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before setInfo, because the left view is shown or hidden according to whether the
        // messenger is installed.
        sharing->setInstalled(services::SharePlatform::Messenger, c.messenger);
        cell->setInfo(c.row);
        std::string visible;
        visible += cell->topLineView()->isHidden() ? '-' : 'T';
        visible += cell->leftView()->isHidden() ? '-' : 'L';
        visible += cell->rightView()->isHidden() ? '-' : 'R';
        visible += cell->addButton()->isHidden() ? '-' : 'A';
        EXPECT_EQ(visible, c.visible);
        // The table asks for the height without having a cell, so this static rule has to agree
        // with the layout chosen in setInfo.
        EXPECT_EQ(RelationshipFotterCell::rowHeightForObject(*table, c.row), c.height);
        if (std::string(c.name) == "invite, missing") {
            // The SMS view alone, half the screen wide, centred.
            cell->setFrame({0, 0, 375, 129});
            cell->layoutIfNeeded();
            // Half of 375 is 187.5, and half of the remaining 187.5 gives the left edge of 93.75.
            EXPECT_EQ(cell->rightView()->frame(), (ui::Rect{93.75, 0, 187.5, 129}));
        }
        // Only the accepting mode changes the title. The cell is reused, so the next case must
        // bring the usual one back.
        EXPECT_EQ(cell->addButton()->currentTitle(),
                  std::string(c.name) == "accepting" ? "接受邀请" : "添加");
    }
}

}  // namespace
