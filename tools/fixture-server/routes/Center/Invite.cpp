// Inviting relatives: the hub, links, a number's owner, invitations by number,
// the address book matched against members.
#include <sstream>

#include "Answers.h"

namespace fixture {
namespace {

json inviteFriend(Call& c) {
    auto me = c.state.member(c.me());
    const auto received =
        me ? c.state.db().number("SELECT COUNT(*) FROM invitations WHERE mobile = ? AND accepted = 0",
                                 {textOf(*me, "mobile")})
           : 0;
    json direct = json::array();
    for (const auto& r :
         c.state.db().rows("SELECT id, name, description FROM relations WHERE id <= 6 ORDER BY id"))
        direct.push_back(
            {{"Id", intOf(r, "id")}, {"Name", textOf(r, "name")}, {"Description", textOf(r, "description")}});
    return ok({{"NewFriendNum", received}, {"DirectRelative", direct}});
}

json getInviteUrl(Call& c) {
    const std::string nick = nickOf(c.state, c.me());
    return ok({{"Url", c.server.base + "/invite/" + std::to_string(c.me()) + "?type=" + c.param("type")},
               {"Title", nick + "邀请你一起记录宝宝的成长"},
               {"Content", "加入我们的家庭圈，看看宝宝每天的新变化。"}});
}

json getMobileInfo(Call& c) {
    // A person by number (the contact lists) or by member id (people you may know), or both.
    std::string mobile = c.param("mobile");
    std::optional<json> m;
    if (!mobile.empty()) {
        m = c.state.memberByMobile(mobile);
    } else if (c.number("uid") > 0) {
        m = c.state.member(c.number("uid"));
        if (m) mobile = textOf(*m, "mobile");
    }
    if (mobile.empty()) return refuse("请输入手机号码");
    const std::string name = c.param("name");
    const bool invited =
        c.state.db()
            .row("SELECT 1 FROM invitations WHERE from_id = ? AND mobile = ? AND accepted = 0",
                 {c.me(), mobile})
            .has_value();
    json result{{"Mobile", mobile},
                {"Name", name},
                {"UserId", m ? intOf(*m, "id") : 0},
                {"UserNick", m ? textOf(*m, "nick") : ""},
                {"Avatar", m ? textOf(*m, "avatar") : ""},
                {"NickName", ""},
                {"RelationId", 0},
                {"RelationName", ""},
                // 0: not using the application yet, 1: a member, 3: invited already, 4: a relative.
                {"Type", invited ? 3
                         : m     ? 1
                                 : 0}};
    if (m) {
        if (auto f = c.state.db().row("SELECT * FROM friends WHERE member_id = ? AND friend_id = ?",
                                      {c.me(), intOf(*m, "id")})) {
            result["Type"] = 4;
            result["RelationName"] = textOf(*f, "relation");
            result["RelationId"] = intOf(*f, "relation_id");
            result["NickName"] = textOf(*f, "remark");
        }
    }
    return ok(result);
}

json getSmallestBabyName(Call& c) {
    auto row = c.state.db().row(
        "SELECT c.name FROM children c JOIN child_members cm ON cm.child_id = c.id WHERE cm.member_id = ? "
        "AND "
        "cm.is_parent = 1 ORDER BY c.birthday DESC LIMIT 1",
        {c.me()});
    return ok({{"Name", row ? json(textOf(*row, "name")) : json(nullptr)}});
}

json sendInviteByMobile(Call& c) {
    const std::string mobile = c.param("mobile");
    if (mobile.size() != 11) return refuse("请输入正确的手机号码");
    if (c.state.db().row("SELECT 1 FROM invitations WHERE from_id = ? AND mobile = ? AND accepted = 0",
                         {c.me(), mobile}))
        return refuse("已经邀请过了");
    // "name" is the relation the invited person is given; "nick" what the member calls them.
    c.state.addInvitation(c.me(), mobile, c.param("name"), c.param("name"), c.param("nick"), c.now());
    return ok();
}

std::vector<std::string> listParam(Call& c, const std::string& name) {
    // Sent as "a,b,c", as a JSON array, or as repeated "name[]" fields.
    std::vector<std::string> out;
    for (const auto& [k, v] : c.request.form)
        if (k == name + "[]") out.push_back(v);
    if (!out.empty()) return out;
    const std::string text = c.param(name);
    auto parsed = json::parse(text, nullptr, false);
    if (parsed.is_array()) {
        for (const auto& v : parsed) out.push_back(v.is_string() ? v.get<std::string>() : v.dump());
        return out;
    }
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) out.push_back(item);
    return out;
}

json sendAddressList2(Call& c) {
    const auto mobiles = listParam(c, "mobiles");
    const auto names = listParam(c, "names");
    std::vector<std::pair<std::string, std::string>> contacts;
    for (std::size_t i = 0; i < mobiles.size(); ++i)
        contacts.emplace_back(mobiles[i], i < names.size() ? names[i] : "");
    if (!contacts.empty()) c.state.replaceContacts(c.me(), contacts);
    json family = json::array(), users = json::array();
    for (const auto& row : c.state.db().rows(
             "SELECT ct.mobile, ct.name, m.id, m.nick, m.avatar, (SELECT COUNT(*) FROM friends f WHERE "
             "f.member_id = ct.owner_id AND f.friend_id = m.id) AS relative FROM contacts ct LEFT JOIN "
             "members m "
             "ON m.mobile = ct.mobile WHERE ct.owner_id = ? ORDER BY ct.mobile LIMIT ? OFFSET ?",
             {c.me(), c.limit(), c.offset()})) {
        // Type 1: a relative already; 2: uses the application; 0: to invite.
        const bool member = !row["id"].is_null();
        const int type = intOf(row, "relative") ? 1 : member ? 2 : 0;
        json entry{{"Type", type},
                   {"UserId", member ? intOf(row, "id") : 0},
                   {"Mobile", textOf(row, "mobile")},
                   {"Avatar", textOf(row, "avatar")},
                   {"Name", textOf(row, "name")},
                   {"UserNick", textOf(row, "nick")}};
        (type == 1 ? family : users).push_back(entry);
    }
    return ok({{"Family", family},
               {"User", users},
               {"Total", c.state.db().number("SELECT COUNT(*) FROM contacts WHERE owner_id = ?", {c.me()})}});
}

}  // namespace

void addCenterInviteRoutes(RouteTable& t) {
    t["Center/Invite/inviteFriend"] = {inviteFriend};
    t["Center/Invite/getInviteUrl"] = {getInviteUrl};
    t["Center/Invite/getMobileInfo"] = {getMobileInfo};
    t["Center/Invite/getSmallestBabyName"] = {getSmallestBabyName};
    t["Center/Invite/sendInviteByMobile"] = {sendInviteByMobile};
    t["Center/Invite/sendAddressList2"] = {sendAddressList2};
}

}  // namespace fixture
