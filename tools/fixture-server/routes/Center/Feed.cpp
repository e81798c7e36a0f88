// The family feed and one child's feed.
#include "Answers.h"

namespace fixture {
namespace {

// A condition on a records row named r, with one placeholder for the child. EXISTS keeps a record
// to a single row however many children it is linked to.
constexpr const char* kChildFeed =
    "EXISTS (SELECT 1 FROM record_children rc WHERE rc.record_id = r.id AND rc.child_id = ?)";

json getFamilyFeed(Call& c) {
    // kFamilyFeedRecords takes the member twice, here and in the query for the newest record
    // below.
    auto page = feedPage(c, kFamilyFeedRecords, {c.me(), c.me()});
    // The first page shows the feed's newest records: the member has seen the feed up to them.
    if (c.offset() == 0) {
        // Uses the feed's own filter, so the mark cannot land on a record outside this feed. The
        // id settles records with equal times, and an empty feed gives no row and leaves the mark
        // alone.
        const std::string newest = std::string("SELECT r.id, r.created_at FROM records r WHERE ") +
                                   kFamilyFeedRecords + " ORDER BY r.created_at DESC, r.id DESC LIMIT 1";
        if (auto top = c.state.db().row(newest.c_str(), {c.me(), c.me()}))
            c.state.markFamilyFeedSeen(c.me(), intOf(*top, "created_at"), intOf(*top, "id"));
    }
    json result{{"Feed", page.entries}, {"FeedCount", page.total}};
    if (auto m = c.state.member(c.me())) {
        auto info = memberInfo(c.state, *m);
        // The feed header names the member's cover "CoverUrl"; the profile answers say "Cover".
        if (!info.contains("CoverUrl") && info.contains("Cover")) info["CoverUrl"] = info["Cover"];
        result["UserInfo"] = std::move(info);
    }
    // One row holds the count and, from two subselects, the actor and kind of the latest unread
    // notice. Both subselects keep the same filter and order because the avatar and the text below
    // must describe one notice.
    const auto unread = c.state.db().row(
        "SELECT COUNT(*) AS n, (SELECT actor_id FROM notices WHERE member_id = ? AND unread = 1 AND "
        "family_circle = 1 "
        "ORDER BY created_at DESC LIMIT 1) AS actor, (SELECT kind FROM notices WHERE member_id = ? AND "
        "unread = 1 "
        "AND family_circle = 1 ORDER BY created_at DESC LIMIT 1) AS kind FROM notices "
        "WHERE member_id = ? AND unread = 1 AND family_circle = 1",
        {c.me(), c.me(), c.me()});
    json notice{{"Count", unread ? intOf(*unread, "n") : 0}};
    // With nothing unread the subselects yield NULL, so the actor is read only for a count above 0
    // and "Notice" otherwise holds just "Count".
    if (unread && intOf(*unread, "n") > 0) {
        const auto actor = intOf(*unread, "actor");
        notice["Avatar"] = avatarOf(c.state, actor);
        notice["AvatarUrl"] = notice["Avatar"];
        notice["Content"] =
            nickOf(c.state, actor) + (intOf(*unread, "kind") == 2 ? "评论了你的记录" : "赞了你的记录");
    }
    result["Notice"] = notice;
    return ok(result);
}

json getBabyFeed(Call& c) {
    const auto child = c.number("babyid");
    auto page = feedPage(c, kChildFeed, {child}, child);
    json result{{"Feed", page.entries}, {"FeedCount", page.total}};
    // childRow may give null, and "BabyInfo" is then left out instead of being sent as null.
    if (json info = childRow(c.state, child, c.me(), c.now()); !info.is_null()) result["BabyInfo"] = info;
    // Notices reach a child through their record, so one about a record with two children counts
    // in both children's feeds.
    const auto unread = c.state.db().number(
        "SELECT COUNT(*) FROM notices n JOIN record_children rc ON rc.record_id = n.record_id "
        "WHERE n.member_id = ? AND n.unread = 1 AND rc.child_id = ?",
        {c.me(), child});
    // The strip shows who brought the newest unread notice.
    const auto actor = c.state.db().number(
        "SELECT n.actor_id FROM notices n JOIN record_children rc ON rc.record_id = n.record_id "
        "WHERE n.member_id = ? AND n.unread = 1 AND rc.child_id = ? ORDER BY n.created_at DESC LIMIT 1",
        {c.me(), child});
    // The actor query finds no row when nothing is unread; the count guards its use, and
    // "AvatarUrl" is then sent empty.
    result["Notice"] = {{"Count", unread}, {"AvatarUrl", unread > 0 ? avatarOf(c.state, actor) : ""}};
    return ok(result);
}

}  // namespace

// Both routes need a signed-in member, as `open` keeps its default.
void addCenterFeedRoutes(RouteTable& t) {
    t["Center/Feed/getFamilyFeed"] = {getFamilyFeed};
    t["Center/Feed/getBabyFeed"] = {getBabyFeed};
}

}  // namespace fixture
