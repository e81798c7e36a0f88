// Relatives: one relative's page, remark names, relations, people to add.
#include <algorithm>

#include "Answers.h"

namespace fixture {
namespace {

// Tells two failures apart: 404 for an id that is no member, 202 for a member who is not the
// caller's relative. The link is read from the caller's side, so the remark and relation are those
// the caller gave, not those the other person keeps.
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
    // The key is left out when no gender is known.
    if (auto gender = genderOf(*m); !gender.is_null()) info["Gender"] = gender;
    return ok({{"UserId", other},
               {"Info", info},
               {"Relation",
                {{"RelationId", intOf(*link, "relation_id")}, {"RelationName", textOf(*link, "relation")}}},
               {"Babys", childCards(c.state, other)}});
}

json delFriend(Call& c) {
    const auto other = c.number("fid");
    // Looked up first so that removing someone who is no relative is refused instead of answered
    // as done.
    if (!c.state.db().row("SELECT 1 FROM friends WHERE member_id = ? AND friend_id = ?", {c.me(), other}))
        return refuse("不是你的亲友");
    c.state.removeFriend(c.me(), other);
    return ok();
}

json setNickName(Call& c) {
    const auto other = c.number("fid");
    if (!c.state.member(other)) return refuse("用户不存在", 404);
    // An empty or missing "nick" is passed on as an empty remark, the case in which getMyFamily
    // shows the friend's own nick.
    c.state.setFriendField(c.me(), other, "remark", c.param("nick"));
    return ok();
}

// A typed "rel_name" wins over the "relation" id. Without one the id is looked up among the shared
// relations, then among the caller's own, so an id found in both means the shared one. The name is
// what gets stored.
json setRelation(Call& c) {
    const auto other = c.number("fid");
    if (!c.state.member(other)) return refuse("用户不存在", 404);
    std::string name = c.param("rel_name");
    if (name.empty()) {
        auto r = c.state.db().row("SELECT name FROM relations WHERE id = ?", {c.number("relation")});
        // Bound to the caller as well, so another member's custom relation counts as not existing.
        if (!r)
            r = c.state.db().row("SELECT name FROM custom_relations WHERE id = ? AND member_id = ?",
                                 {c.number("relation"), c.me()});
        if (!r) return refuse("关系不存在");
        name = textOf(*r, "name");
    }
    c.state.setFriendField(c.me(), other, "relation", name);
    return ok();
}

// Shared relations come first, then the caller's own, which have no description to read and carry
// a fixed one.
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
    // Has the same shape as a getRelationList row, so the new relation can join that list as it
    // is.
    return ok({{"Id", id}, {"Name", name}, {"Description", "自定义"}});
}

// The people the member may know: those the server proposes and, after them, the members whose
// invitation waits for the member's answer (the new relatives the counts report), each once.
json friendRecommend(Call& c) {
    std::vector<std::pair<std::int64_t, std::string>> people;
    for (const auto& r : c.state.db().rows(
             "SELECT person_id, reason FROM recommendations WHERE member_id = ? ORDER BY person_id",
             {c.me()}))
        people.emplace_back(intOf(r, "person_id"), textOf(r, "reason"));
    // Someone both proposed and waiting for an answer keeps the earlier place and the proposal's
    // reason; only the others are added at the end.
    for (const auto inviter : waitingInviters(c.state, c.me()))
        if (std::none_of(people.begin(), people.end(), [&](const auto& p) { return p.first == inviter; }))
            people.emplace_back(inviter, "邀请你成为亲友");
    json list = json::array();
    // Held at 0 before the cast, since a negative number would turn into a huge unsigned index.
    const auto offset = static_cast<std::size_t>(std::max<std::int64_t>(0, c.offset()));
    // The page is bounded by the rows written, so a person whose member row is gone does not use
    // up a place. With 25 people, offset 20 and limit 10, the loop runs over indexes 20 to 24 and
    // ends with the list.
    for (std::size_t i = offset; i < people.size() && list.size() < static_cast<std::size_t>(c.limit());
         ++i) {
        auto m = c.state.member(people[i].first);
        if (!m) continue;
        // This is the opposite direction from waitingInviters: an unanswered invitation from the
        // caller to this person. Invitations are kept by number, so the match is on the mobile and
        // not the id.
        const bool invited =
            c.state.db()
                .row("SELECT 1 FROM invitations WHERE from_id = ? AND mobile = ? AND accepted = 0",
                     {c.me(), textOf(*m, "mobile")})
                .has_value();
        list.push_back({{"UserId", people[i].first},
                        {"UserNick", textOf(*m, "nick")},
                        {"AvatarUrl", textOf(*m, "avatar")},
                        {"Mobile", textOf(*m, "mobile")},
                        {"Description", people[i].second},
                        {"IsInvite", invited ? 1 : 0}});
    }
    // "Total" counts the whole list before paging, so it stays the same from page to page.
    return ok({{"Total", people.size()}, {"List", list}});
}

}  // namespace

// The keys are the full route names, and a second entry under the same key would replace the
// first.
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
