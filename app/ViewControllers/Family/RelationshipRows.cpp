/*
 * Turns a relative's record into the ordered row objects of its page, and holds the text rules for
 * invitations, remark names and custom relations. buildRows works on copies and tags rows with the
 * "cellClass" that draws them, adding "type" or the mode's name where a cell must tell cases
 * apart. Conditions read the record through two helpers: jsonText accepts texts and numbers,
 * entryText only numbers and booleans, so the choice of helper decides which records match. Name
 * lengths are counted in graphemes, not bytes.
 */
#include "ViewControllers/Family/RelationshipRows.h"

#include "Reusable/Base/String+Emoji.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "json/Json.h"

// RelationshipFotterCell compares these words as text ("Invitation", "AcceptInvitation"), so a
// change here must be made there too. A value outside the enum gives an empty text, which matches
// no mode.
const char* relataionSettingName(RelataionSetting mode) {
    switch (mode) {
        case RelataionSetting::FamilyInformation:
            return "FamilyInformation";
        case RelataionSetting::Invitation:
            return "Invitation";
        case RelataionSetting::AcceptInvitation:
            return "AcceptInvitation";
    }
    return "";
}

namespace relationship {
namespace {

json::Value objectOrEmpty(const json::Value& value) {
    return value.is_object() ? value : json::Value::object();
}

json::Value memberObject(const json::Value& record, const char* key) {
    const json::Value* found = json::member(record, key);
    return found ? objectOrEmpty(*found) : json::Value::object();
}

// Expects a number; both callers test is_number first. An integer is written without a decimal
// point, so 1 can be compared with "1".
std::string numberText(const json::Value& v) {
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    return json::formatDouble(v.get<double>());
}

enum class Gender { He, She, Neither };

// Looks in both places that may carry the gender. "1" in either wins: "0" under "Info" with "1" at
// the top gives He. Neither value in either place gives Neither.
Gender genderOf(const json::Value& record) {
    const std::string inInfo = jsonText(record, {"Info", "Gender", "GenderId"});
    const std::string atTop = jsonText(record, {"Gender"});
    if (inInfo == "1" || atTop == "1") return Gender::He;
    if (inInfo == "0" || atTop == "0") return Gender::She;
    return Gender::Neither;
}

json::Value staticRow(const char* title, const char* type) {
    return {{"cellClass", "RelationshipStaticCell"}, {"title", title}, {"type", type}};
}

// An invitation always has a footer. Other modes need an "AcceptType" of number 0 or false, or,
// when accepting, "IsFriend" 0 with no "AcceptType" at all. So {"IsFriend": 0, "AcceptType": 1}
// has none, and an "AcceptType" of text "0" gives none either, since entryText reads no texts.
bool footerPresent(RelataionSetting mode, const json::Value& record) {
    if (mode == RelataionSetting::Invitation) return true;
    if (mode == RelataionSetting::AcceptInvitation && jsonText(record, {"IsFriend"}) == "0" &&
        !hasEntry(record, "AcceptType"))
        return true;
    return entryText(record, "AcceptType") == "0";
}

}  // namespace

// Mirrors the order in buildRows: row 0 is the member, 1 the relation, and an invitation puts a
// hint at 2, which moves the remark name to 3. Adding or moving a row there means changing this
// too.
std::int64_t remarkNameRow(RelataionSetting mode) {
    return mode == RelataionSetting::Invitation ? 3 : 2;
}

std::string jsonText(const json::Value& value, std::initializer_list<std::string_view> path) {
    const json::Value* at = &value;
    for (auto key : path) {
        at = json::member(*at, key);
        if (!at) return {};
    }
    if (at->is_string()) return at->get<std::string>();
    if (at->is_boolean()) return at->get<bool>() ? "true" : "false";
    if (at->is_number()) return numberText(*at);
    return {};
}

bool hasEntry(const json::Value& object, std::string_view key) {
    return json::member(object, key) != nullptr;
}

std::optional<std::string> entryText(const json::Value& object, std::string_view key) {
    const json::Value* v = json::member(object, key);
    if (!v) return std::nullopt;
    // A boolean gives "1" or "0" here but "true" or "false" in jsonText, so the two helpers are
    // not interchangeable in comparisons.
    if (v->is_boolean()) return v->get<bool>() ? "1" : "0";
    if (v->is_number()) return numberText(*v);
    return std::nullopt;
}

std::vector<json::Value> buildRows(RelataionSetting mode, const json::Value& given) {
    const json::Value record = objectOrEmpty(given);
    const std::string name = relataionSettingName(mode);
    const bool information = mode == RelataionSetting::FamilyInformation;
    const bool invitation = mode == RelataionSetting::Invitation;
    const bool accepting = mode == RelataionSetting::AcceptInvitation;
    std::vector<json::Value> rows;

    // Family information nests the member and the remark name under "Info" and the relation under
    // "Relation". In the other modes these rows copy the whole record, so fields such as
    // "IsFriend" travel with them to the cells.
    json::Value member = information ? memberObject(record, "Info") : record;
    member["cellClass"] = invitation ? "RelationshipSettingInvitationCell" : "RelationshipSettingCell";
    rows.push_back(std::move(member));

    json::Value relation = information ? memberObject(record, "Relation") : record;
    relation["title"] = invitation ? "与我小孩的关系" : "与小孩的关系";
    relation["cellClass"] = "RelationshipEditCell";
    relation["type"] = "relation";
    relation["RelataionSetting"] = name;
    rows.push_back(std::move(relation));

    if (invitation) rows.push_back(staticRow("关系为“其他”不可以查看小孩个人主页", "staticRelationship"));

    json::Value remark = information ? memberObject(record, "Info") : record;
    remark["cellClass"] = "RelationshipEditCell";
    remark["type"] = "remarkName";
    remark["title"] = "备注名";
    remark["RelataionSetting"] = name;
    rows.push_back(std::move(remark));

    if (invitation) rows.push_back(staticRow("设置备注名方便查找", "staticRemarkName"));

    if (!invitation) {
        const Gender gender = genderOf(record);
        rows.push_back({{"cellClass", "HisBabayTopStaticCell"},
                        {"staticName", gender == Gender::He    ? "他的小孩"
                                       : gender == Gender::She ? "她的小孩"
                                                               : "TA的小孩"}});
        const json::Value& children = json::getArray(record, "Babys");
        if (!children.empty()) {
            std::string acceptType = "0";
            // "AcceptType" counts by its presence, whatever its value; "IsFriend" has to be the
            // number 1 or true.
            if (entryText(record, "IsFriend") == "1" || hasEntry(record, "AcceptType")) acceptType = "1";
            json::Value group = json::Value::array();
            for (std::size_t i = 0; i < children.size(); ++i) {
                group.push_back(objectOrEmpty(children[i]));
                // A row takes three children and the last row the rest: 7 children close groups at
                // i = 2, 5 and 6, giving rows of 3, 3 and 1.
                if ((i + 1) % 3 == 0 || i + 1 == children.size()) {
                    json::Value row = json::Value::object();
                    if (accepting) row["AcceptType"] = acceptType;
                    row["cellClass"] = "SomeoneElsesBabyCell";
                    row["dataInfo"] = std::move(group);
                    rows.push_back(std::move(row));
                    // A moved-from group cannot be relied on to be an empty array, so the next row
                    // starts from a new one.
                    group = json::Value::array();
                }
            }
        } else {
            rows.push_back({{"cellClass", "EmptyBabyCell"},
                            {"staticName", gender == Gender::He    ? "他还没添加有小孩～"
                                           : gender == Gender::She ? "她还没添加有小孩～"
                                                                   : "TA还没有添加小孩～"}});
        }
        // The reminder row uses the type "staticRemarkName", for which RelationshipStaticCell
        // hides its bottom line. Without a "Reminder" the row is still added, with an empty title.
        if (accepting && jsonText(record, {"IsFriend"}) == "1") {
            const json::Value* reminder = json::member(record, "Reminder");
            rows.push_back({{"cellClass", "RelationshipStaticCell"},
                            {"type", "staticRemarkName"},
                            {"title", reminder ? *reminder : json::Value("")}});
        }
    }

    if (footerPresent(mode, record)) {
        // The footer carries the full record because its cell picks buttons and height by "Type".
        json::Value footer = record;
        footer["cellClass"] = "RelationshipFotterCell";
        footer["RelataionSetting"] = name;
        rows.push_back(std::move(footer));
    }
    return rows;
}

bool takeOverReminderRelation(RelataionSetting mode, bool aboveInvitationHub, json::Value& record,
                              fnd::UserDefaults& defaults) {
    // Tested before the defaults are touched, so a page that may not take the pair leaves it
    // stored.
    if (mode == RelataionSetting::FamilyInformation || !aboveInvitationHub) return false;
    // The id alone decides; a missing name is written as an empty text. Both keys are removed
    // below, so a second call returns false until an id is stored again.
    if (!defaults.objectForKey(kRetationIdKey)) return false;
    if (!record.is_object()) record = json::Value::object();
    record["RelationId"] = defaults.stringForKey(kRetationIdKey).value_or("");
    record["RelationName"] = defaults.stringForKey(kRetationNameKey).value_or("");
    defaults.remove(kRetationIdKey);
    defaults.remove(kRetationNameKey);
    return true;
}

std::string invitationText(const json::Value& answer) {
    const json::Value* name = json::member(answer, "Name");
    // A missing, null or empty name leads to the general text that names no child.
    const std::string text = name && !name->is_null() ? json::getString(*name) : std::string();
    if (text.empty()) return "我在Dalmeno关注了亲友小孩的动态，你也来试一下吧！";
    return "来Dalmeno和我一起记录" + text + "的成长吧！";
}

std::string invitationLink(std::string_view mobileSite, std::int64_t userId) {
    // The site has to come without a trailing slash, since the path starts with one.
    return std::string(mobileSite) + "/app/invite.php?do=weixin&uid=" + std::to_string(userId);
}

bool isBlank(std::string_view text) {
    return fnd::text::trimmingWhitespaceAndNewlines(text).empty();
}

std::string cleanedRemarkName(std::string_view text) {
    // Emoji go first so that they do not use up the limit: 10 characters with 3 emoji among them
    // keep the other 7. Cutting by graphemes does not split a character made of several code
    // points.
    std::string cleaned = text.empty() ? std::string() : removeEmoji(text);
    if (fnd::text::graphemeCount(cleaned) > kRemarkTypingLimit)
        cleaned = fnd::text::graphemePrefix(cleaned, kRemarkTypingLimit);
    return cleaned;
}

std::optional<std::string> remarkNameRefusal(std::string_view text) {
    // Blank is tested before length, so three spaces ask for a name instead of passing as 3
    // characters. The count is taken on the untrimmed text: 2 and 12 pass, 1 and 13 do not.
    if (isBlank(text)) return std::string("请输入备注名");
    const auto count = fnd::text::graphemeCount(text);
    if (count < 2) return std::string("备注名最少2个字");
    if (count > 12) return std::string("备注名不能超过12个字");
    return std::nullopt;
}

std::string cutRelationName(std::string_view text) {
    if (fnd::text::graphemeCount(text) <= kRelationTypingLimit) return std::string(text);
    return fnd::text::graphemePrefix(text, kRelationTypingLimit);
}

std::optional<std::string> relationNameRefusal(std::string_view text) {
    // Tests no upper limit; that is kept by cutRelationName while typing.
    if (isBlank(text)) return std::string("请输入关系名");
    if (fnd::text::graphemeCount(text) < 2) return std::string("最少两个字");
    return std::nullopt;
}

}  // namespace relationship
