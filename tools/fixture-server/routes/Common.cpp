// The start call, device tokens, likes and comments.
#include <openssl/rand.h>

#include "Answers.h"

namespace fixture {
namespace {

// The start answer: the answer file's envelopes where it has them, else the device id
// (the one the app sent, or a new one), whether the token is still signed in, and the
// newest version (the server's own unless the file names another).
json start(Call& c) {
    // This is a copy, so what is filled in below stays in this answer and does not change the
    // file's.
    json answer = c.fileAnswer && c.fileAnswer->is_object() ? *c.fileAnswer : ok(json::object());
    json& result = answer["Result"];
    if (!result.is_object()) result = json::object();
    // Only an object counts as given; a key holding null or plain text is replaced by the server's
    // own envelope.
    auto given = [&](const char* key) { return result.contains(key) && result[key].is_object(); };
    if (!given("DeviceId")) {
        std::string device = c.request.queryValue("deviceid").value_or("");
        if (device.empty()) {
            unsigned char b[6];
            RAND_bytes(b, sizeof b);
            device = "fixture-device-";
            // Each byte adds one or two digits without padding: 107 adds "7" and 42 adds "42", so
            // 6 to 12 digits follow the prefix.
            for (unsigned char x : b) device += std::to_string(x % 100);
        }
        result["DeviceId"] = ok(device);
    }
    // Being signed out does not fail the start call; the 551 sits in the envelope of IsLogin
    // alone.
    if (!given("IsLogin")) result["IsLogin"] = c.user ? ok() : envelope(551, "请登录");
    if (!given("Update")) result["Update"] = ok({{"Feature", ""}, {"Url", ""}});
    json& update = result["Update"];
    // An Update envelope from the file with another status, or with none, is passed on untouched
    // and gets no version.
    if (update.value("Status", 0) == 200) {
        if (!update.contains("Result") || !update["Result"].is_object()) update["Result"] = json::object();
        if (!update["Result"].contains("VerCode")) update["Result"]["VerCode"] = c.server.settings->version;
    }
    return answer;
}

json addDeviceToken(Call&) {
    return ok();
}

// type "1" is a record; other types are liked alike and only counted.
json like(Call& c, bool liked) {
    const std::string type = c.param("type"), item = c.param("itemid");
    if (type.empty() || item.empty()) return refuse("参数错误");
    // The item id is handed on as the text that was sent; only the record lookup below turns it
    // into a number.
    const int count = c.state.setLike(c.me(), type, item, liked, c.now());
    json result{{"Num", count}};
    if (type == "1") {
        auto child = c.state.db().row("SELECT child_id FROM record_children WHERE record_id = ? LIMIT 1",
                                      {toInt(item)});
        // Happiness is worked out after the like is set or removed. A record without a child
        // answers 0.
        result["HappinessNum"] = child ? happiness(c.state, intOf(*child, "child_id"), 4, c.now()) : 0;
    }
    return ok(result);
}

json babyPraise(Call& c) {
    const auto child = c.number("babyid");
    if (!c.state.db().row("SELECT id FROM children WHERE id = ?", {child})) return refuse("宝宝不存在");
    const std::string item = std::to_string(child);
    // One like a day counts; the server decides what a repeated one does.
    const bool already = c.state.db().number(
                             "SELECT COUNT(*) FROM likes WHERE member_id = ? AND type = 'baby' AND item_id = "
                             "? AND created_at >= ?",
                             {c.me(), item, c.now() - c.now() % 86400}) > 0;
    // The day begins at now minus now % 86400: at 1000000 the remainder is 49600, so likes from
    // 950400 on count as today's. A repeat changes nothing, yet still gets a normal answer with
    // the current figure.
    if (!already) {
        // A like from an earlier day is taken off before the new one is set with the current time,
        // since the check above goes by created_at. Happiness is added once, beside the pair, and
        // not for each step.
        c.state.setLike(c.me(), "baby", item, false, c.now());
        c.state.setLike(c.me(), "baby", item, true, c.now());
        c.state.addHappiness(child, dayOf(c.now()), 1);
    }
    return ok({{"HappinessNum", happiness(c.state, child, 4, c.now())}});
}

json postComment(Call& c) {
    const std::string content = c.param("content");
    if (content.empty()) return refuse("评论内容不能为空");
    const std::string type = c.param("type"), item = c.param("itemid");
    const auto replyTo = c.number("replyid");
    const auto id = c.state.addComment(c.me(), type, item, replyTo, content, c.now());
    // Finds whom the comment answers. If replyid matches no comment, the user is 0 and nick and
    // avatar are empty strings; ReplyId itself goes back as the text that was sent.
    auto reply = c.state.db().row("SELECT member_id FROM comments WHERE id = ?", {replyTo});
    const auto replyUser = reply ? intOf(*reply, "member_id") : 0;
    return ok({{"CommentId", id},
               {"UserId", c.me()},
               {"UserNick", nickOf(c.state, c.me())},
               {"UserAvatar", avatarOf(c.state, c.me())},
               {"Type", type},
               {"ItemId", item},
               {"ReplyId", c.param("replyid")},
               {"Content", content},
               {"CreateTime", c.now()},
               {"Time", timeText(c.now())},
               {"ReplyUserId", replyUser},
               {"ReplyUserNick", replyUser ? nickOf(c.state, replyUser) : ""},
               {"ReplyUserAvatar", replyUser ? avatarOf(c.state, replyUser) : ""}});
}

json removeComment(Call& c) {
    // The member's id goes along with the comment's, and every failure gets the same refusal,
    // whatever its cause.
    return c.state.removeComment(c.number("commentid"), c.me()) ? ok() : refuse("评论不存在");
}

}  // namespace

void addCommonRoutes(RouteTable& t) {
    t["Common/Init/start"] = {start, true, true};
    t["Common/Init/addDeviceToken"] = {addDeviceToken};
    // Adding and removing share one handler and differ only in the flag, so both answer with the
    // new count in the same shape.
    t["Common/Favorite/add"] = {[](Call& c) { return like(c, true); }};
    t["Common/Favorite/remove"] = {[](Call& c) { return like(c, false); }};
    t["Common/Favorite/babyPraise"] = {babyPraise};
    t["Common/Comment/post"] = {postComment};
    t["Common/Comment/remove"] = {removeComment};
}

}  // namespace fixture
