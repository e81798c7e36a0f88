// Invitations a member received: what one says, and taking it.
#include "Answers.h"

namespace fixture {
namespace {

// Invitations are addressed to a phone number, not to a member id, so the caller's own number is
// looked up first and matched together with the inviter. Of several open ones the newest wins, by
// highest id.
std::optional<json> pendingFrom(Call& c, std::int64_t inviter) {
    auto me = c.state.member(c.me());
    if (!me) return std::nullopt;
    return c.state.db().row(
        "SELECT * FROM invitations WHERE from_id = ? AND mobile = ? AND accepted = 0 ORDER BY id DESC LIMIT "
        "1",
        {inviter, textOf(*me, "mobile")});
}

json getInviteInfo(Call& c) {
    const auto inviter = c.number("fuid");
    auto from = c.state.member(inviter);
    if (!from) return refuse("用户不存在", 404);
    auto invitation = pendingFrom(c, inviter);
    // Friend rows have a direction; this asks whether the caller's own list holds the inviter.
    const bool relatives =
        c.state.db()
            .row("SELECT 1 FROM friends WHERE member_id = ? AND friend_id = ?", {c.me(), inviter})
            .has_value();
    // Either ground is enough: a relative may open the page with no invitation left, in which case
    // "RelationName" is empty.
    if (!invitation && !relatives) return refuse("邀请不存在");
    json answer{{"UserId", inviter},
                {"UserNick", textOf(*from, "nick")},
                {"Avatar", textOf(*from, "avatar")},
                {"Mobile", textOf(*from, "mobile")},
                {"RelationName", invitation ? textOf(*invitation, "relation") : ""},
                {"RelationId", 0},
                {"NickName", textOf(*from, "nick")},
                {"IsFriend", relatives ? 1 : 0},
                {"Babys", childCards(c.state, inviter)},
                {"Reminder", textOf(*from, "nick") + "已经是你的亲友了"}};
    // The key is left out, rather than sent as null, when the inviter has no gender on file.
    if (auto gender = genderOf(*from); !gender.is_null()) answer["Gender"] = gender["GenderId"];
    // An invitation still waiting carries no "AcceptType": the page then offers to accept it.
    if (relatives) answer["AcceptType"] = 1;
    return ok(answer);
}

json acceptInvite(Call& c) {
    const auto inviter = c.number("fuid");
    // The state looks for the invitation itself, so this works without a getInviteInfo call before
    // it.
    if (!c.state.acceptInvitation(inviter, c.me(), c.param("name"), c.param("nick")))
        return refuse("邀请不存在");
    return ok();
}

}  // namespace

void addFamilyRoutes(RouteTable& t) {
    t["Family/Index/getInviteInfo"] = {getInviteInfo};
    t["Family/Index/acceptInvite"] = {acceptInvite};
}

}  // namespace fixture
