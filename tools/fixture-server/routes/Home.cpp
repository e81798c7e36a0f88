// The home tab: the children list, the relatives of a child, reminders to record,
// pin-to-top and special care, and the badge counts.
#include "Answers.h"

namespace fixture {
namespace {

// The new records of each child the member can see, and their sum: the same counts in
// the children list and in the tab bar's counts.
json babyNotice(Call& c) {
    json list = json::array();
    std::int64_t total = 0;
    for (const auto& row : c.state.db().rows("SELECT rc.child_id, COUNT(*) AS n FROM notices n JOIN "
                                             "record_children rc ON rc.record_id = n.record_id "
                                             "WHERE n.member_id = ? AND n.unread = 1 GROUP BY rc.child_id",
                                             {c.me()})) {
        list.push_back({{"BabyId", intOf(row, "child_id")}, {"IsNew", 1}, {"Num", intOf(row, "n")}});
        total += intOf(row, "n");
    }
    return {{"Num", total}, {"List", list}};
}

// The family circle's notice: "Num" the unread notices on the family circle, "IsNew" how many
// records others posted to the member's family feed since the member last saw it, "AvartarUrl"
// the avatar of the newest one's poster (empty without one).
json feedNotice(Call& c) {
    const auto unread = c.state.db().number(
        "SELECT COUNT(*) FROM notices WHERE member_id = ? AND unread = 1 AND family_circle = 1", {c.me()});
    const Args args{c.me(), c.me(), c.me(), c.me()};
    const std::string fresh = std::string("FROM records r LEFT JOIN feed_seen s ON s.member_id = ? WHERE ") +
                              kFamilyFeedRecords +
                              " AND r.author_id != ? AND (r.created_at, r.id) > "
                              "(IFNULL(s.seen_at, 0), IFNULL(s.record_id, 0))";
    const auto count = c.state.db().number(("SELECT COUNT(*) " + fresh).c_str(), args);
    const auto poster = c.state.db().number(
        ("SELECT r.author_id " + fresh + " ORDER BY r.created_at DESC, r.id DESC LIMIT 1").c_str(), args);
    return {{"Num", std::to_string(unread)},
            {"IsNew", std::to_string(count)},
            {"AvartarUrl", count > 0 ? avatarOf(c.state, poster) : ""}};
}

// One entry per discover module: its new mark (until the member opened it) and its latest message.
json discoverItems(Call& c) {
    json list = json::array();
    for (const auto& m : c.state.db().rows("SELECT id, name, message, (SELECT COUNT(*) FROM discover_dots d "
                                           "WHERE d.module_id = dm.id AND d.member_id = ?) "
                                           "AS seen FROM discover_modules dm ORDER BY position",
                                           {c.me()}))
        list.push_back({{"Id", intOf(m, "id")},
                        {"Title", textOf(m, "name")},
                        {"IsNew", intOf(m, "seen") ? 0 : 1},
                        {"NewMsg", textOf(m, "message")}});
    return list;
}

json getBabys(Call& c) {
    json babys = json::array(), attention = json::array();
    for (const auto& row : homeChildrenOf(c.state, c.me()))
        babys.push_back(childRow(c.state, intOf(row, "id"), c.me(), c.now()));
    // The header's children: the member's own, then relatives' the member takes special care of.
    for (bool own : {true, false})
        for (const auto& row : childrenOf(c.state, c.me(), own))
            if (own || intOf(row, "care"))
                attention.push_back(childRow(c.state, intOf(row, "id"), c.me(), c.now()));
    const auto reminders =
        c.state.db().number("SELECT COUNT(*) FROM reminders WHERE member_id = ? AND unread = 1", {c.me()});
    json notice{{"Remind", {{"Num", reminders}}},
                {"Baby", babyNotice(c)},
                {"Feed", feedNotice(c)},
                {"Discover", {{"List", discoverItems(c)}}},
                {"NewFriend", {{"Num", waitingInviters(c.state, c.me()).size()}}}};
    return ok({{"Babys", babys}, {"Attention", attention}, {"Notice", notice}});
}

json getFamilyList(Call& c) {
    json list = json::array();
    for (const auto& row : c.state.db().rows(
             "SELECT cm.member_id, cm.relation, m.nick, m.avatar FROM child_members cm JOIN members m "
             "ON m.id = cm.member_id WHERE cm.child_id = ? AND cm.member_id != ? ORDER BY cm.is_parent DESC, "
             "m.id",
             {c.number("babyid"), c.me()}))
        list.push_back({{"UserId", intOf(row, "member_id")},
                        {"UserNick", textOf(row, "nick")},
                        {"AvatarUrl", textOf(row, "avatar")},
                        {"RelationName", textOf(row, "relation")}});
    return ok({{"List", list}});
}

json remindFriend(Call& c) {
    if (!c.state.db().row("SELECT id FROM children WHERE id = ?", {c.number("babyid")}))
        return refuse("宝宝不存在");
    return ok();
}

json flip(Call& c, const char* flag) {
    const auto child = c.number("babyid");
    if (!c.state.db().row("SELECT child_id FROM child_members WHERE child_id = ? AND member_id = ?",
                          {child, c.me()}))
        return refuse("宝宝不存在");
    c.state.flipChildFlag(child, c.me(), flag);
    return ok();
}

// The tab bar's counts; a fixtures folder's answer file replaces these.
json getAllNum(Call& c) {
    const auto reminders =
        c.state.db().number("SELECT COUNT(*) FROM reminders WHERE member_id = ? AND unread = 1", {c.me()});
    const auto invitations = waitingInviters(c.state, c.me()).size();
    return ok({{"Feed", feedNotice(c)},
               {"Discover", {{"List", discoverItems(c)}}},
               {"NewFriend", {{"Num", std::to_string(invitations)}}},
               {"Remind", {{"Num", std::to_string(reminders)}}},
               {"Baby", babyNotice(c)}});
}

}  // namespace

void addHomeRoutes(RouteTable& t) {
    t["Home/Index/getBabys"] = {getBabys};
    t["Home/Index/getFamilyList"] = {getFamilyList};
    t["Home/Index/remindFriend"] = {remindFriend};
    t["Home/Index/setTop"] = {[](Call& c) { return flip(c, "top"); }};
    t["Home/Index/setCare"] = {[](Call& c) { return flip(c, "care"); }};
    t["Home/Index/getAllNum"] = {getAllNum};
}

}  // namespace fixture
