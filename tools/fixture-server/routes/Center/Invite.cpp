// Inviting relatives: the hub, links, a number's owner, invitations by number,
// the address book matched against members.
#include <sstream>

#include "Answers.h"

namespace fixture {
namespace {

json inviteFriend(Call& c) {
    // The new relatives: the people-you-may-know list shows each of them.
    const auto received = waitingInviters(c.state, c.me()).size();
    json direct = json::array();
    // The six direct relations but the member's own (a parent is not invited as one).
    for (const auto& r :
         c.state.db().rows("SELECT id, name, description FROM relations WHERE id <= 6 AND name NOT IN "
                           "(SELECT relation FROM "
                           "child_members WHERE member_id = ? AND is_parent = 1) ORDER BY id LIMIT 5",
                           {c.me()}))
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
        m = c.state.memberByMobile(mobile.starts_with("+86") ? mobile.substr(3) : mobile);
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
    if (m && intOf(*m, "id") == c.me()) result["Type"] = 4;  // the member's own number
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
    std::string mobile = c.param("mobile");
    if (mobile.starts_with("+86")) mobile = mobile.substr(3);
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

// The state of one uploaded number for the member: 4 the member's own or a relative's,
// 3 a number the member invited (a member's too, until the invitation is answered), 1 another
// member's, 0 anyone else.
json contactRow(Call& c, const std::string& mobile, const std::string& name) {
    // Address books write the country code; members sign up, and invitations are kept, without it.
    const std::string number = mobile.starts_with("+86") ? mobile.substr(3) : mobile;
    auto m = c.state.memberByMobile(number);
    const bool invited =
        c.state.db().number(
            "SELECT COUNT(*) FROM invitations WHERE from_id = ? AND mobile = ? AND accepted = 0",
            {c.me(), number}) > 0;
    int type = invited ? 3 : 0;
    if (m) {
        const bool own = intOf(*m, "id") == c.me();
        const bool relative =
            c.state.db().number("SELECT COUNT(*) FROM friends WHERE member_id = ? AND friend_id = ?",
                                {c.me(), intOf(*m, "id")}) > 0;
        // A member the member invited waits for the answer ("等待验证") until it comes.
        type = own || relative ? 4 : invited ? 3 : 1;
    }
    return {{"Type", type},     {"UserId", m ? intOf(*m, "id") : 0},
            {"Mobile", mobile}, {"Avatar", m ? textOf(*m, "avatar") : ""},
            {"Name", name},     {"UserNick", m ? textOf(*m, "nick") : ""}};
}

// A member the member's relatives are related to: suggested as a relative.
bool sharesRelative(Call& c, std::int64_t memberId) {
    return c.state.db().number(
               "SELECT COUNT(*) FROM friends a JOIN friends b ON b.member_id = a.friend_id WHERE a.member_id "
               "= ? "
               "AND b.friend_id = ?",
               {c.me(), memberId}) > 0;
}

json sendAddressList2(Call& c) {
    const auto mobiles = listParam(c, "mobiles");
    const auto names = listParam(c, "names");
    std::vector<std::pair<std::string, std::string>> contacts;
    for (std::size_t i = 0; i < mobiles.size(); ++i)
        contacts.emplace_back(mobiles[i], i < names.size() ? names[i] : "");
    if (!contacts.empty()) c.state.replaceContacts(c.me(), contacts);
    // One row per uploaded pair, repeats included, in the order sent.
    json list = json::array(), members = json::array();
    for (const auto& [mobile, name] : contacts) {
        json row = contactRow(c, mobile, name);
        if (intOf(row, "UserId") != 0) members.push_back(row);
        list.push_back(std::move(row));
    }
    auto split = [&](const json& rows) {
        json family = json::array(), users = json::array();
        for (const auto& row : rows)
            (intOf(row, "Type") == 1 && sharesRelative(c, intOf(row, "UserId")) ? family : users)
                .push_back(row);
        return std::pair{family, users};
    };
    if (c.param("type") == "1") {
        // The recommendations page through the members found, "Total" of them.
        json page = json::array();
        const auto offset = static_cast<std::size_t>(std::max<std::int64_t>(0, c.offset()));
        for (std::size_t i = offset; i < members.size() && page.size() < static_cast<std::size_t>(c.limit());
             ++i)
            page.push_back(members[i]);
        auto [family, users] = split(page);
        return ok({{"Family", family}, {"User", users}, {"Total", members.size()}});
    }
    auto [family, users] = split(members);
    return ok({{"List", list}, {"Family", family}, {"User", users}, {"Total", list.size()}});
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
