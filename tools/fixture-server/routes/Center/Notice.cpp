// Notices about a member's records, reminders, and which pushes the member wants.
#include "Answers.h"

namespace fixture {
namespace {

// Answers the member's notice and reminder pages, clears notices, and reads and writes which kinds
// of push are on. Both list handlers follow the same path: they query one page, build its rows
// with the unread flag as it was stored, gather the ids of those rows, and only then have the
// state mark these ids read. Marking earlier would send every row as old. Preferences exist only
// where a member has set one, so the reading side fills in the rest as enabled. Lists and changes
// are keyed by c.me().
json getNoticeList(Call& c) {
    const auto type = c.number("type", 3);
    const auto child = c.number("babyid");
    // 2: one child's notices; 3: the family circle's.
    const char* where = type == 2 ? "n.member_id = ? AND EXISTS (SELECT 1 FROM record_children rc WHERE "
                                    "rc.record_id = n.record_id AND rc.child_id = ?)"
                                  : "n.member_id = ? AND n.family_circle = 1 AND ? = ?";
    // The arguments must match the chosen condition's placeholders in number and order: two for
    // type 2, three otherwise. In the second case the two zeros make "? = ?" true for every row,
    // so the child sent is ignored. Any type but 2 takes this branch.
    const Args args = type == 2 ? Args{c.me(), child} : Args{c.me(), std::int64_t{0}, std::int64_t{0}};
    // Counts the whole selection, not the page, so it runs before limit and offset join the
    // arguments. The condition names only columns of n, which lets it work here without the joins
    // of the list query.
    const auto total =
        c.state.db().number((std::string("SELECT COUNT(*) FROM notices n WHERE ") + where).c_str(), args);
    // LIMIT and OFFSET come last in the statement, so their values are appended last and in that
    // order: for type 2 the arguments become member, child, limit, offset.
    Args paged = args;
    paged.emplace_back(c.limit());
    paged.emplace_back(c.offset());
    json list = json::array();
    std::vector<std::int64_t> fetched;
    // The left joins keep a notice whose actor, record or comment has no row. Sorting by id after
    // the time gives notices of the same moment a fixed order from page to page.
    for (const auto& n : c.state.db().rows(
             (std::string(
                  "SELECT n.*, m.nick, m.avatar, r.content AS record_text, r.type AS record_type, (SELECT "
                  "photo_id FROM record_pictures rp WHERE rp.record_id = n.record_id ORDER BY position LIMIT "
                  "1) "
                  "AS picture, "
                  "cm.content AS comment_text, cm.reply_to FROM notices n LEFT JOIN members m ON m.id = "
                  "n.actor_id LEFT JOIN records r ON r.id = n.record_id LEFT JOIN comments cm ON cm.id = "
                  "n.comment_id WHERE ") +
              where + " ORDER BY n.created_at DESC, n.id DESC LIMIT ? OFFSET ?")
                 .c_str(),
             paged)) {
        // A record with pictures is named by its first picture ("ShareType" 2), one without
        // by its text (1); a comment notice carries the comment's text, faces included.
        const bool picture = !n["picture"].is_null();
        json row{{"UserId", intOf(n, "actor_id")},
                 {"UserNick", textOf(n, "nick")},
                 {"AvatarUrl", textOf(n, "avatar")},
                 {"NoticeType", intOf(n, "kind")},
                 {"Comment", intOf(n, "kind") == 2 ? textOf(n, "comment_text") : std::string()},
                 {"ShareType", picture ? 2 : 1},
                 {"ShareInfo", picture ? photoURL(intOf(n, "picture")) : textOf(n, "record_text")},
                 {"ShareId", intOf(n, "record_id")},
                 {"Time", timeText(intOf(n, "created_at"))},
                 {"IsNew", intOf(n, "unread")}};
        if (intOf(n, "kind") == 2) {
            // reply_to is the comment that this one answers, and its author is the user replied
            // to. When no such comment is found the id is 0 and nick and avatar are empty, but the
            // keys are still sent.
            auto reply =
                c.state.db().row("SELECT member_id FROM comments WHERE id = ?", {intOf(n, "reply_to")});
            const auto replyUser = reply ? intOf(*reply, "member_id") : 0;
            row["CommentId"] = intOf(n, "comment_id");
            row["Content"] = textOf(n, "comment_text");
            row["UserAvatar"] = textOf(n, "avatar");
            row["ReplyUserId"] = replyUser;
            row["ReplyUserNick"] = replyUser ? nickOf(c.state, replyUser) : "";
            row["ReplyAvatar"] = replyUser ? avatarOf(c.state, replyUser) : "";
        }
        list.push_back(row);
        // The joined columns are picked singly and none is called "id", so this is the notice's
        // own id from n.*, not that of the record or comment.
        fetched.push_back(intOf(n, "id"));
    }
    // The page answers which notices were new; once fetched they are read, in every count too.
    c.state.markNoticesRead(c.me(), fetched);
    return ok({{"List", list}, {"Total", total}});
}

json getRemindList(Call& c) {
    json list = json::array();
    std::vector<std::int64_t> fetched;
    for (const auto& r : c.state.db().rows(
             "SELECT * FROM reminders WHERE member_id = ? ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?",
             {c.me(), c.limit(), c.offset()})) {
        json row{{"TaskId", std::to_string(intOf(r, "task_id"))},
                 {"Title", textOf(r, "title")},
                 {"TaskName", textOf(r, "task_name")},
                 {"Time", timeText(intOf(r, "created_at"))},
                 {"Icon", textOf(r, "icon")},
                 {"IsNew", intOf(r, "unread")}};
        // These four keys are left out when the stored value is 0 or empty, so a reader must test
        // for the key first.
        if (intOf(r, "child_id")) row["BabyId"] = intOf(r, "child_id");
        if (intOf(r, "user_id")) row["UserId"] = intOf(r, "user_id");
        if (!textOf(r, "url").empty()) row["Url"] = textOf(r, "url");
        if (!textOf(r, "date").empty()) row["Date"] = textOf(r, "date");
        list.push_back(row);
        fetched.push_back(intOf(r, "id"));
    }
    c.state.markRemindersRead(c.me(), fetched);
    // Total covers all of the member's reminders, read or not, and does not shrink with the page.
    return ok({{"Total", c.state.db().number("SELECT COUNT(*) FROM reminders WHERE member_id = ?", {c.me()})},
               {"List", list}});
}

json clearNotice(Call& c) {
    const auto type = c.number("type");
    // The range is checked before the value is narrowed to int; 0 or 4 is refused and nothing is
    // cleared. The child id is passed on for each of the three types.
    if (type < 1 || type > 3) return refuse("参数错误");
    c.state.clearNotices(c.me(), static_cast<int>(type), c.number("babyid"));
    return ok();
}

json getNoticeConfig(Call& c) {
    json list = json::array();
    // The member is matched in the ON clause, not in WHERE, so kinds without a preference stay in
    // the list and IFNULL makes them 1. A member who has only switched off kind 2 gets "0" for it
    // and "1" for the others.
    for (const auto& k : c.state.db().rows("SELECT k.id, k.name, IFNULL(p.enabled, 1) AS enabled FROM "
                                           "notice_kinds k LEFT JOIN notice_preferences "
                                           "p ON p.kind_id = k.id AND p.member_id = ? ORDER BY k.id",
                                           {c.me()}))
        list.push_back({{"Id", std::to_string(intOf(k, "id"))},
                        {"Name", textOf(k, "name")},
                        {"Enable", intOf(k, "enabled") ? "1" : "0"}});
    return ok({{"List", list}});
}

// "configs" is "<kind id>-<1 or 0>".
json setNoticeConfig(Call& c) {
    const std::string configs = c.param("configs");
    const auto dash = configs.find('-');
    if (dash == std::string::npos) return refuse("参数错误");
    const auto kind = toInt(configs.substr(0, dash), -1);
    // Only the first dash splits: "3-0" gives kind 3 and state "0", while "3-1-0" leaves "1-0",
    // which is refused below.
    const std::string state = configs.substr(dash + 1);
    if ((state != "0" && state != "1") ||
        !c.state.db().row("SELECT id FROM notice_kinds WHERE id = ?", {kind}))
        return refuse("参数错误");
    c.state.setNoticePreference(c.me(), kind, state == "1");
    return ok();
}

}  // namespace

void addCenterNoticeRoutes(RouteTable& t) {
    t["Center/Notice/getNoticeList"] = {getNoticeList};
    t["Center/Notice/getRemindList"] = {getRemindList};
    t["Center/Notice/clearNotice"] = {clearNotice};
    t["Center/Notice/getNoticeConfig"] = {getNoticeConfig};
    t["Center/Notice/setNoticeConfig"] = {setNoticeConfig};
}

}  // namespace fixture
