// Relatives: one relative's page, remark names, relations, people to add.
#include "Answers.h"

namespace fixture {
namespace {

json friendInfo(Call& c) {
    const auto other = c.number("fid");
    auto m = c.state.member(other);
    if (!m) return refuse("用户不存在", 404);
    auto link =
        c.state.db().row("SELECT * FROM friends WHERE member_id = ? AND friend_id = ?", {c.me(), other});
    if (!link) return refuse("你们还不是亲友，无法查看亲友信息。", 202);
    json info{{"UserId", other},
              {"UserNick", textOf(*m, "nick")},
              {"Avatar", textOf(*m, "avatar")},
              {"Mobile", textOf(*m, "mobile")},
              {"NickName", textOf(*link, "remark")}};
    if (auto gender = genderOf(*m); !gender.is_null()) info["Gender"] = gender;
    return ok({{"UserId", other},
               {"Info", info},
               {"Relation",
                {{"RelationId", intOf(*link, "relation_id")}, {"RelationName", textOf(*link, "relation")}}},
               {"Babys", childCards(c.state, other)}});
}

json delFriend(Call& c) {
    const auto other = c.number("fid");
    if (!c.state.db().row("SELECT 1 FROM friends WHERE member_id = ? AND friend_id = ?", {c.me(), other}))
        return refuse("不是你的亲友");
    c.state.removeFriend(c.me(), other);
    return ok();
}

json setNickName(Call& c) {
    const auto other = c.number("fid");
    if (!c.state.member(other)) return refuse("用户不存在", 404);
    c.state.setFriendField(c.me(), other, "remark", c.param("nick"));
    return ok();
}

json setRelation(Call& c) {
    const auto other = c.number("fid");
    if (!c.state.member(other)) return refuse("用户不存在", 404);
    std::string name = c.param("rel_name");
    if (name.empty()) {
        auto r = c.state.db().row("SELECT name FROM relations WHERE id = ?", {c.number("relation")});
        if (!r)
            r = c.state.db().row("SELECT name FROM custom_relations WHERE id = ? AND member_id = ?",
                                 {c.number("relation"), c.me()});
        if (!r) return refuse("关系不存在");
        name = textOf(*r, "name");
    }
    c.state.setFriendField(c.me(), other, "relation", name);
    return ok();
}

json getRelationList(Call& c) {
    json list = json::array();
    for (const auto& r : c.state.db().rows("SELECT id, name, description FROM relations ORDER BY id"))
        list.push_back(
            {{"Id", intOf(r, "id")}, {"Name", textOf(r, "name")}, {"Description", textOf(r, "description")}});
    for (const auto& r :
         c.state.db().rows("SELECT id, name FROM custom_relations WHERE member_id = ? ORDER BY id", {c.me()}))
        list.push_back({{"Id", intOf(r, "id")}, {"Name", textOf(r, "name")}, {"Description", "自定义"}});
    return ok(list);
}

json addRelation(Call& c) {
    const std::string name = c.param("rel_name");
    if (name.empty()) return refuse("请输入关系");
    const auto id = c.state.addCustomRelation(c.me(), name);
    return ok({{"Id", id}, {"Name", name}, {"Description", "自定义"}});
}

json friendRecommend(Call& c) {
    const auto total =
        c.state.db().number("SELECT COUNT(*) FROM recommendations WHERE member_id = ?", {c.me()});
    json list = json::array();
    for (const auto& r : c.state.db().rows(
             "SELECT r.person_id, r.reason, m.nick, m.avatar, m.mobile, (SELECT COUNT(*) FROM invitations i "
             "WHERE i.from_id = r.member_id AND i.mobile = m.mobile AND i.accepted = 0) AS invited "
             "FROM recommendations r JOIN members m ON m.id = r.person_id WHERE r.member_id = ? "
             "ORDER BY r.person_id LIMIT ? OFFSET ?",
             {c.me(), c.limit(), c.offset()}))
        list.push_back({{"UserId", intOf(r, "person_id")},
                        {"UserNick", textOf(r, "nick")},
                        {"AvatarUrl", textOf(r, "avatar")},
                        {"Mobile", textOf(r, "mobile")},
                        {"Description", textOf(r, "reason")},
                        {"IsInvite", intOf(r, "invited") ? 1 : 0}});
    return ok({{"Total", total}, {"List", list}});
}

}  // namespace

void addCenterFriendRoutes(RouteTable& t) {
    t["Center/Friend/friendInfo"] = {friendInfo};
    t["Center/Friend/delFriend"] = {delFriend};
    t["Center/Friend/setNickName"] = {setNickName};
    t["Center/Friend/setRelation"] = {setRelation};
    t["Center/Friend/getRelationList"] = {getRelationList};
    t["Center/Friend/addRelation"] = {addRelation};
    t["Center/Friend/friendRecommend"] = {friendRecommend};
}

}  // namespace fixture
