// A member's children: lists, details, changes, settings and pictures.
#include "Answers.h"

namespace fixture {
namespace {

// True for a member with a link to the child, parent or not; parentOf asks for more.
bool sees(Call& c, std::int64_t child) {
    return c.state.db()
        .row("SELECT 1 FROM child_members WHERE child_id = ? AND member_id = ?", {child, c.me()})
        .has_value();
}

// Reads the caller's own link, so being a parent of one child gives no rights over another.
bool parentOf(Call& c, std::int64_t child) {
    return c.state.db().number("SELECT is_parent FROM child_members WHERE child_id = ? AND member_id = ?",
                               {child, c.me()}) == 1;
}

// Each row is built for the calling member as well as the child, so two relatives may get
// different rows for the same child.
json rows(Call& c, bool own) {
    json out = json::array();
    for (const auto& row : childrenOf(c.state, c.me(), own))
        out.push_back(childRow(c.state, intOf(row, "id"), c.me(), c.now()));
    return out;
}

json getMyBabyList(Call& c) {
    return ok({{"MyBaby", rows(c, true)}, {"FamilyBaby", rows(c, false)}});
}

// The inner join leaves out a friend with no row in members. "Nick" is the name to show, the
// caller's remark or else the friend's own nick, while "UserNick" stays the friend's own.
json getMyFamily(Call& c) {
    json friends = json::array();
    for (const auto& f : c.state.db().rows(
             "SELECT f.friend_id, f.remark, f.relation, m.nick, m.avatar FROM friends f JOIN members m "
             "ON m.id = f.friend_id WHERE f.member_id = ? ORDER BY f.friend_id",
             {c.me()}))
        friends.push_back({{"UserId", std::to_string(intOf(f, "friend_id"))},
                           {"Nick", textOf(f, "remark").empty() ? textOf(f, "nick") : textOf(f, "remark")},
                           {"UserNick", textOf(f, "nick")},
                           {"RemarkName", textOf(f, "remark")},
                           {"RelationName", textOf(f, "relation")},
                           {"AvatarUrl", textOf(f, "avatar")}});
    return ok({{"MyBaby", rows(c, true)}, {"FamilyBaby", rows(c, false)}, {"MyFriend", friends}});
}

json getBabyinfo(Call& c) {
    const auto child = c.number("babyid");
    // Tested before childRow so that a child the caller has no link to gets the same answer as one
    // that does not exist. A missing "babyid" reads as 0.
    if (!sees(c, child)) return refuse("宝宝不存在");
    return ok(childRow(c.state, child, c.me(), c.now()));
}

// These switches sit on the link between member and child, so each relative has their own set for
// the same child.
json getBabyConfig(Call& c) {
    auto link =
        c.state.db().row("SELECT care, top, no_push FROM child_members WHERE child_id = ? AND member_id = ?",
                         {c.number("babyid"), c.me()});
    if (!link) return refuse("宝宝不存在");
    auto flag = [&](const char* k) { return intOf(*link, k) ? "1" : "0"; };
    return ok({{"Care", flag("care")}, {"Top", flag("top")}, {"NoPush", flag("no_push")}});
}

json addBaby(Call& c) {
    const std::string name = c.param("name");
    if (name.empty()) return refuse("请输入宝宝的名字");
    const std::string birthday = c.param("birthday");
    if (birthday.size() != 10) return refuse("请选择宝宝的生日");
    // Anything but "1", a missing field included, is stored as "0".
    const std::string gender = c.param("gender") == "1" ? "1" : "0";
    std::string avatar;
    // Here "avatar" is a mark, not a picture: "1" says that one was uploaded beforehand, and
    // upload() left its address in pending_child_avatar.
    if (c.param("avatar") == "1")
        if (auto m = c.state.member(c.me())) avatar = textOf(*m, "pending_child_avatar");
    const auto id =
        c.state.addChild(c.me(), name, gender, birthday, avatar, static_cast<int>(c.number("usertype", 1)));
    // Cleared even when this child did not use it, so that an old picture cannot end up on the
    // next child added.
    c.state.setMemberField(c.me(), "pending_child_avatar", nullptr);
    return ok({{"BabyId", id}});
}

json deleteBaby(Call& c) {
    // There is no parentOf call here: removeChild is given the caller and its false result becomes
    // the refusal.
    return c.state.removeChild(c.number("babyid"), c.me()) ? ok() : refuse("只有爸爸妈妈可以删除宝宝");
}

// Shared by the birthday, gender and name routes. `param` is the request field to read and
// `column` the one to write; both are literals from the route table, so request text never chooses
// a column. An empty value is refused, so these routes cannot blank a field.
json modify(Call& c, const char* param, const char* column) {
    const auto child = c.number("babyid");
    if (!parentOf(c, child)) return refuse("只有爸爸妈妈可以修改");
    const std::string value = c.param(param);
    if (value.empty()) return refuse("参数错误");
    c.state.setChildField(child, column, value);
    return ok();
}

json modifyBabyUserType(Call& c) {
    const auto child = c.number("babyid");
    if (!parentOf(c, child)) return refuse("只有爸爸妈妈可以修改");
    const auto type = c.number("usertype");
    if (type != 1 && type != 2) return refuse("参数错误");
    // The type and the relation's name are two fields of the caller's own link and have to change
    // together: 2 goes with "爸爸", 1 with "妈妈".
    c.state.setChildMemberField(child, c.me(), "user_type", type);
    c.state.setChildMemberField(child, c.me(), "relation", std::string(type == 2 ? "爸爸" : "妈妈"));
    return ok();
}

json setNoPush(Call& c) {
    const auto child = c.number("babyid");
    if (!sees(c, child)) return refuse("宝宝不存在");
    // The request carries no wanted value, only the child, so a repeated call is a second flip and
    // not a harmless resend.
    c.state.flipChildFlag(child, c.me(), "no_push");
    return ok();
}

// The lambda decides where the new picture's address is kept: with the member while there is no
// child yet, otherwise on the child, if the caller is linked to it. A cover sent without a
// "babyid" matches neither branch and is not stored.
json upload(Call& c, const char* column, const char* key) {
    return uploadedPhotoAnswer(c, key, [&](const std::string& url) {
        const auto child = c.number("babyid");
        if (child == 0 && std::string(column) == "avatar") {
            // Before the child exists: kept for the "Center/Baby/addBaby" that follows.
            c.state.setMemberField(c.me(), "pending_child_avatar", url);
        } else if (sees(c, child)) {
            c.state.setChildField(child, column, url);
        }
    });
}

}  // namespace

// Every entry leaves `open` false, so these handlers count on a signed-in member behind c.me().
// The lambdas fix the extra arguments that a Handler cannot take.
void addCenterBabyRoutes(RouteTable& t) {
    t["Center/Baby/getMyBabyList"] = {getMyBabyList};
    t["Center/Baby/getMyFamily"] = {getMyFamily};
    t["Center/Baby/getBabyinfo"] = {getBabyinfo};
    t["Center/Baby/getBabyConfig"] = {getBabyConfig};
    t["Center/Baby/addBaby"] = {addBaby};
    t["Center/Baby/deleteBaby"] = {deleteBaby};
    t["Center/Baby/modifyBabyBirthday"] = {[](Call& c) { return modify(c, "birthday", "birthday"); }};
    t["Center/Baby/modifyBabyGender"] = {[](Call& c) { return modify(c, "gender", "gender"); }};
    t["Center/Baby/modifyBabyName"] = {[](Call& c) { return modify(c, "name", "name"); }};
    t["Center/Baby/modifyBabyUserType"] = {modifyBabyUserType};
    t["Center/Baby/setNoPush"] = {setNoPush};
    t["Center/Baby/uploadAvatar"] = {[](Call& c) { return upload(c, "avatar", "AvatarUrl"); }};
    t["Center/Baby/uploadCover"] = {[](Call& c) { return upload(c, "cover", "CoverUrl"); }};
}

}  // namespace fixture
