/*
 * Builds the JSON pieces that route handlers put into their answers, reading them afresh from the
 * State on each call. Ages, addresses and times are plain texts, and the member and child
 * functions turn database rows into the answer's key names. For records, feedPage selects a page
 * of ids and has feedEntry build each entry. childRow draws on latestGrowth, happiness and rankOf,
 * and rankOf looks its child up in the list from ranking. Apart from uploadedPhotoAnswer, which
 * stores a photo, the functions only read. Ages are counted in UTC.
 */
#include "Answers.h"

#include <algorithm>
#include <ctime>

namespace fixture {
namespace {

constexpr std::int64_t kDay = 86400;

// The length check turns away short forms such as "2024-1-5" (8 characters), which strptime alone
// would take. The tm starts zeroed because the format names no time of day, so a parsed day stands
// for its midnight.
std::optional<std::tm> parseDay(const std::string& day) {
    std::tm tm{};
    if (day.size() != 10 || !strptime(day.c_str(), "%Y-%m-%d", &tm)) return std::nullopt;
    return tm;
}

}  // namespace

// The {{base}} token stays in the text, also in addresses that get stored. The server passes the
// dumped answer through withBase just before sending, so nothing here needs to know the port.
std::string photoURL(std::int64_t photoId) {
    return "{{base}}/photos/" + std::to_string(photoId) + ".jpg";
}

// Counts whole months and then picks the unit: days below one month, months below twelve, else
// years with the months left over. A birthday that cannot be read gives an empty text. Born
// 2021-03-15 and seen on 2023-11-10 is 2 * 12 + 8 = 32 months, less one because the 10th comes
// before the 15th: 31, so "2岁7个月".
std::string ageText(const std::string& birthday, std::int64_t at) {
    auto born = parseDay(birthday);
    if (!born) return "";
    const std::time_t t = static_cast<std::time_t>(at);
    std::tm now{};
    gmtime_r(&t, &now);
    int months = (now.tm_year - born->tm_year) * 12 + (now.tm_mon - born->tm_mon);
    if (now.tm_mday < born->tm_mday) --months;
    // A birthday later in the same month ends here too, since the step above takes 0 to -1. The
    // day count below is therefore never negative.
    if (months < 0) return "还没出生";
    if (months == 0) {
        // timegm may rewrite the struct it is given, so it gets a copy. The division drops the day
        // that has only begun, and the first day is shown as 1: 60 hours after the birthday's
        // midnight gives 2, while 5 hours gives 0 and is raised to 1.
        std::tm b = *born;
        const auto days = (at - static_cast<std::int64_t>(timegm(&b))) / kDay;
        return std::to_string(std::max<std::int64_t>(days, 1)) + "天";
    }
    if (months < 12) return std::to_string(months) + "个月";
    // With 24 months `rest` is 0 and the month part is left out: "2岁".
    const int years = months / 12, rest = months % 12;
    return std::to_string(years) + "岁" + (rest ? std::to_string(rest) + "个月" : "");
}

std::string timeText(std::int64_t unixSeconds) {
    return utcText(unixSeconds, "%m-%d %H:%M");
}

// The photo is stored before `keep` runs, so the address it receives already has a picture behind
// it. A refused request stores nothing and never reaches `keep`.
json uploadedPhotoAnswer(Call& c, const char* key, const std::function<void(const std::string& url)>& keep) {
    const RecordedPart* file = c.file();
    if (!file || file->data.empty()) return refuse("没有收到图片");
    const auto id = c.state.addPhoto(c.me(), file->data);
    const std::string url = photoURL(id);
    if (keep) keep(url);
    json answer{{"Id", id}, {"Url", url}};
    if (key) answer[key] = url;
    return ok(answer);
}

// `member` must carry a "nick" key even when its value is null, because operator[] on a const json
// needs the key to exist. memberInfo relies on the same for the columns it tests.
json signInRecord(const json& member, const std::string& token) {
    json record{{"UserId", intOf(member, "id")},
                {"Auth", token},
                {"Hx", {{"User", textOf(member, "hx_user")}, {"Pwd", textOf(member, "hx_password")}}}};
    // A member who signed up has no nickname until the profile form sets one.
    if (!member["nick"].is_null()) record["UserNick"] = textOf(member, "nick");
    return record;
}

// The answer has one of three shapes. A stored "info" object is returned as it stands, and the
// other columns are then not looked at. Otherwise the columns are used, and a member whose gender
// is null gets only the id, the mobile number and the nickname if set.
json memberInfo(const State& state, const json& member) {
    const std::int64_t id = intOf(member, "id");
    if (!member["info"].is_null()) {
        // With exceptions off, bad text parses to a discarded value. That is not an object, so the
        // columns answer instead.
        auto info = json::parse(textOf(member, "info"), nullptr, false);
        if (info.is_object()) return info;
    }
    json info{{"UserId", id}};
    if (!member["nick"].is_null()) info["UserNick"] = textOf(member, "nick");
    if (member["gender"].is_null()) {
        // A member who signed up here: what is known of them so far.
        info["Mobile"] = textOf(member, "mobile");
        return info;
    }
    info["Gender"] = textOf(member, "gender");
    info["Avatar"] = textOf(member, "avatar");
    // The names the profile screens read.
    info["AvatarUrl"] = textOf(member, "avatar");
    // "CityName" is left out when there is no city, while "City" below is written either way.
    if (!member["city"].is_null() && !textOf(member, "city").empty())
        info["CityName"] = textOf(member, "city");
    info["Cover"] = textOf(member, "cover");
    info["City"] = textOf(member, "city");
    info["Mobile"] = textOf(member, "mobile");
    // Only links as a parent count, so children the member sees as a relative do not raise the
    // number.
    info["BabyCount"] =
        state.db().number("SELECT COUNT(*) FROM child_members WHERE member_id = ? AND is_parent = 1", {id});
    info["HasPwd"] = member["password"].is_null() ? "0" : "1";
    return info;
}

// An unknown member gives an empty text, so callers can write the result straight into an answer.
// avatarOf does the same.
std::string nickOf(const State& state, std::int64_t memberId) {
    auto m = state.member(memberId);
    return m ? textOf(*m, "nick") : std::string();
}

std::string avatarOf(const State& state, std::int64_t memberId) {
    auto m = state.member(memberId);
    return m ? textOf(*m, "avatar") : std::string();
}

// `own` selects links with is_parent 1 or 0, so one call returns one group and never a mix. Within
// it a higher `top` comes first and equal ones go by child id. Each row holds the child's columns
// together with those of the link.
std::vector<json> childrenOf(const State& state, std::int64_t memberId, bool own) {
    return state.db().rows(
        "SELECT c.*, cm.relation, cm.user_type, cm.is_parent, cm.care, cm.top, cm.no_push FROM children c "
        "JOIN child_members cm ON cm.child_id = c.id WHERE cm.member_id = ? AND cm.is_parent = ? "
        "ORDER BY cm.top DESC, c.id",
        {memberId, std::int64_t{own ? 1 : 0}});
}

// Here both groups share one list, and `top` outranks is_parent: a relative's pinned child stands
// before the member's own unpinned ones.
std::vector<json> homeChildrenOf(const State& state, std::int64_t memberId) {
    return state.db().rows(
        "SELECT c.*, cm.is_parent, cm.care, cm.top FROM children c JOIN child_members cm ON cm.child_id = "
        "c.id "
        "WHERE cm.member_id = ? ORDER BY cm.top DESC, cm.is_parent DESC, c.id",
        {memberId});
}

// The array is created up front so that a member without own children gets [] and not null.
json childCards(const State& state, std::int64_t memberId) {
    json cards = json::array();
    for (const auto& c : childrenOf(state, memberId, true))
        cards.push_back({{"BabyId", intOf(c, "id")},
                         {"BabyName", textOf(c, "name")},
                         {"Avatar", textOf(c, "avatar")},
                         {"Gender", {{"GenderId", textOf(c, "gender")}}}});
    return cards;
}

json genderOf(const json& member) {
    const std::string gender = textOf(member, "gender");
    if (gender != "0" && gender != "1") return nullptr;
    return {{"GenderId", gender}};
}

// The window includes `day` and leaves out its far end: period 2 ending on the 10th covers the 4th
// to the 10th, seven days. Any period other than 1 to 3 takes 100000 days, more than 270 years,
// which serves as all time. SUM over no rows is NULL, which IFNULL turns into 0.
std::int64_t happiness(const State& state, std::int64_t childId, int period, std::int64_t day) {
    const std::int64_t days = period == 1 ? 1 : period == 2 ? 7 : period == 3 ? 30 : 100000;
    return state.db().number(
        "SELECT IFNULL(SUM(value), 0) FROM happiness WHERE child_id = ? AND day <= ? AND day > ?",
        {childId, dayOf(day), dayOf(day - days * kDay)});
}

// Every child is in the list, also those whose sum is 0, and each costs one query.
std::vector<std::pair<std::int64_t, std::int64_t>> ranking(const State& state, int period, std::int64_t day) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const auto& row : state.db().rows("SELECT id FROM children ORDER BY id")) {
        const auto id = intOf(row, "id");
        out.emplace_back(id, happiness(state, id, period, day));
    }
    // The rows arrive by rising id and a stable sort keeps that order among equals. Sums of 5, 9
    // and 5 for ids 1, 2 and 3 give the order 2, 1, 3.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

// Places count from 1, and children with equal sums still get different places, by id. An id that
// is not in the ranking gets 1.
std::int64_t rankOf(const State& state, std::int64_t childId, int period, std::int64_t day) {
    const auto all = ranking(state, period, day);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].first == childId) return static_cast<std::int64_t>(i) + 1;
    return 1;
}

// %g writes at most six significant digits and drops trailing zeros, so 88.50 becomes "88.5" and
// 12.0 becomes "12".
std::string figureText(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// Rows with only one of the two figures are passed over, so height and weight come from the same
// measurement.
std::optional<std::pair<double, double>> latestGrowth(const State& state, std::int64_t childId) {
    // The newest measuring day; of two on one day, the one recorded last.
    auto row = state.db().row(
        "SELECT height, weight FROM growth WHERE child_id = ? AND height IS NOT NULL AND weight IS NOT NULL "
        "ORDER BY measured_at DESC, rowid DESC LIMIT 1",
        {childId});
    if (!row) return std::nullopt;
    return std::make_pair((*row)["height"].get<double>(), (*row)["weight"].get<double>());
}

// A viewer with no link to the child still gets the row, with "IsMyBaby" and "UserType" as "0" and
// an empty "RelName". Only a child that does not exist gives null.
json childRow(const State& state, std::int64_t childId, std::int64_t viewer, std::int64_t now) {
    auto c = state.db().row("SELECT * FROM children WHERE id = ?", {childId});
    if (!c) return nullptr;
    auto link =
        state.db().row("SELECT * FROM child_members WHERE child_id = ? AND member_id = ?", {childId, viewer});
    const auto growth = latestGrowth(state, childId);
    const bool own = link && intOf(*link, "is_parent") == 1;
    const std::string age = ageText(textOf(*c, "birthday"), now);
    // A like for a child counts only on the UTC day it was given, so "LikeStatus" returns to 0 at
    // midnight. With now at 1700000000 the remainder is 80000, and likes from 1699920000 on count.
    const auto liked = state.db().number(
        "SELECT COUNT(*) FROM likes WHERE member_id = ? AND type = 'baby' AND item_id = ? AND created_at >= "
        "?",
        {viewer, std::to_string(childId), now - now % kDay});
    // With two parents linked, the one with the lower user_type supplies "ParentName".
    auto parent = state.db().row(
        "SELECT relation FROM child_members WHERE child_id = ? AND is_parent = 1 ORDER BY user_type LIMIT 1",
        {childId});
    // The parents by their role; a child with one parent leaves the other's name empty.
    auto parentNick = [&](int userType) {
        auto row = state.db().row(
            "SELECT m.nick FROM child_members cm JOIN members m ON m.id = cm.member_id "
            "WHERE cm.child_id = ? AND cm.is_parent = 1 AND cm.user_type = ? LIMIT 1",
            {childId, std::int64_t{userType}});
        return row ? textOf(*row, "nick") : std::string();
    };
    return json{{"BabyId", childId},
                {"BabyName", textOf(*c, "name")},
                {"Name", textOf(*c, "name")},
                {"Gender", textOf(*c, "gender")},
                {"Birthday", textOf(*c, "birthday")},
                {"AvatarUrl", textOf(*c, "avatar")},
                {"CoverUrl", textOf(*c, "cover")},
                {"AgeInfo", age},
                {"BabyAge", age},
                {"BabyTodayString", "今天" + age},
                {"BabyFather", parentNick(2)},
                {"BabyMother", parentNick(1)},
                {"Height", growth ? figureText(growth->first) + "CM" : ""},
                {"Weight", growth ? figureText(growth->second) + "KG" : ""},
                {"HappinessNum", happiness(state, childId, 4, now)},
                {"Rank", rankOf(state, childId, 4, now)},
                {"LikeStatus", liked ? 1 : 0},
                {"ShareCount",
                 state.db().number("SELECT COUNT(*) FROM record_children WHERE child_id = ?", {childId})},
                {"IsMyBaby", own ? "1" : "0"},
                {"UserType", link ? std::to_string(intOf(*link, "user_type")) : "0"},
                {"RelName", link ? textOf(*link, "relation") : ""},
                {"ParentName", parent ? textOf(*parent, "relation") : ""},
                {"Creator", intOf(*c, "creator_id") == viewer ? 1 : 0},
                {"IsTop", link && intOf(*link, "top") > 0 ? 1 : 0},
                {"Care", link ? intOf(*link, "care") : 0}};
}

// Each part of the entry has its own query, and a missing record ends the work with null. Likes
// and comments are stored under a type and a text id, type '1' being the one used for records,
// which is why the id is also kept as the text `item`.
json feedEntry(const State& state, std::int64_t recordId, std::int64_t viewer, std::int64_t now,
               std::int64_t child) {
    const Db& db = state.db();
    auto r = db.row("SELECT * FROM records WHERE id = ?", {recordId});
    if (!r) return nullptr;
    const std::string item = std::to_string(recordId);
    const std::int64_t author = intOf(*r, "author_id");
    const std::int64_t at = intOf(*r, "record_time");

    // The link is joined on the author, so "Relation" is the author's tie to the child and not the
    // viewer's. The LEFT JOINs keep a child in "BabyIds" even when the author has no link to it.
    std::string babyIds, relation, babyAge, askedAge;
    for (const auto& row :
         db.rows("SELECT rc.child_id, c.birthday, cm.relation FROM record_children rc "
                 "LEFT JOIN children c ON c.id = rc.child_id "
                 "LEFT JOIN child_members cm ON cm.child_id = rc.child_id AND cm.member_id = ? "
                 "WHERE rc.record_id = ? ORDER BY rc.child_id",
                 {author, recordId})) {
        appendListed(babyIds, std::to_string(intOf(row, "child_id")));
        if (relation.empty()) relation = textOf(row, "relation");
        if (babyAge.empty()) babyAge = ageText(textOf(row, "birthday"), at);
        if (intOf(row, "child_id") == child) askedAge = ageText(textOf(row, "birthday"), at);
    }
    // For a record filed under children 3 and 5, asking for child 5 shows the age of 5. Asking for
    // 0 or for a child outside the record leaves the first age found, normally that of 3.
    if (!askedAge.empty()) babyAge = askedAge;
    json pics = json::array();
    for (const auto& p :
         db.rows("SELECT * FROM record_pictures WHERE record_id = ? ORDER BY position", {recordId})) {
        const auto id = intOf(p, "photo_id");
        const std::string url = photoURL(id);
        // "Size300Height" is the height once the width is scaled to 300: a 600 by 800 picture
        // gives 300 * 800 / 600 = 400. The lower bound of 1 keeps a width of 0 from dividing by
        // zero. The size variants all share one address.
        pics.push_back(
            {{"Id", id},
             {"PhotoId", id},
             {"Url", url},
             {"Size150", url},
             {"Size300", url},
             {"Size800", url},
             {"Width", intOf(p, "width")},
             {"Height", intOf(p, "height")},
             {"Size300Height", 300 * intOf(p, "height") / std::max<std::int64_t>(1, intOf(p, "width"))},
             {"PhotoTime", utcText(at, "%Y-%m-%d")}});
    }
    json tags = json::array();
    for (const auto& t : db.rows("SELECT t.id, t.name FROM record_tags rt JOIN tags t ON t.id = rt.tag_id "
                                 "WHERE rt.record_id = ? ORDER BY t.id",
                                 {recordId}))
        tags.push_back({{"TagId", intOf(t, "id")}, {"TagName", textOf(t, "name")}});
    json likes = json::array();
    for (const auto& l :
         db.rows("SELECT l.member_id, m.nick, m.avatar FROM likes l LEFT JOIN members m "
                 "ON m.id = l.member_id WHERE l.type = '1' AND l.item_id = ? ORDER BY l.created_at",
                 {item}))
        likes.push_back({{"UserId", intOf(l, "member_id")},
                         {"UserNick", textOf(l, "nick")},
                         {"UserAvatar", textOf(l, "avatar")}});
    // The second join to comments finds the comment being answered, and through it that member's
    // name. As LEFT JOINs they keep comments that answer nothing.
    json comments = json::array();
    for (const auto& c :
         db.rows("SELECT c.*, m.nick, m.avatar, r.member_id AS reply_member, rm.nick AS reply_nick, "
                 "rm.avatar AS reply_avatar FROM comments c LEFT JOIN members m ON m.id = c.member_id "
                 "LEFT JOIN comments r ON r.id = c.reply_to LEFT JOIN members rm ON rm.id = r.member_id "
                 "WHERE c.type = '1' AND c.item_id = ? ORDER BY c.created_at, c.id",
                 {item}))
        comments.push_back({{"CommentId", intOf(c, "id")},
                            {"UserId", intOf(c, "member_id")},
                            {"UserNick", textOf(c, "nick")},
                            {"UserAvatar", textOf(c, "avatar")},
                            {"Content", textOf(c, "content")},
                            {"Time", timeText(intOf(c, "created_at"))},
                            {"ReplyUserId", intOf(c, "reply_member")},
                            {"ReplyUserNick", textOf(c, "reply_nick")},
                            {"ReplyAvatar", textOf(c, "reply_avatar")}});
    const bool liked =
        db.number("SELECT COUNT(*) FROM likes WHERE member_id = ? AND type = '1' AND item_id = ?",
                  {viewer, item}) > 0;
    // The right to edit and delete rests on authorship alone; being the child's parent does not
    // give it.
    const bool mine = author == viewer;
    json share{{"ShareId", recordId},
               {"UserId", author},
               {"UserNick", nickOf(state, author)},
               {"UserAvatar", avatarOf(state, author)},
               {"Relation", relation},
               {"Type", intOf(*r, "type")},
               {"Title", textOf(*r, "content")},
               {"Content", textOf(*r, "content")},
               {"BabyIds", babyIds},
               {"BabyAge", babyAge},
               {"Pics", pics},
               {"Tags", tags},
               {"Addr", textOf(*r, "place")},
               {"Lat", (*r)["lat"]},
               {"Lng", (*r)["lng"]},
               {"Timestamp", at},
               {"CreateTime", at},
               {"Time", timeText(at)},
               {"Date", dayOf(at)},
               {"Lunar", ""},
               {"FamilyGroup", intOf(*r, "family_circle")},
               {"isLike", liked ? 1 : 0},
               {"AllowDel", mine ? 1 : 0},
               {"AllowEdit", mine ? 1 : 0},
               {"LikeNum", likes.size()},
               {"CommentNum", comments.size()}};
    if (intOf(*r, "type") == 2) {
        share["Height"] = textOf(*r, "height");
        share["Weight"] = textOf(*r, "weight");
    }
    (void)now;
    return json{{"Share", share}, {"Like", likes}, {"Comment", comments}};
}

// `where` is pasted into both statements, so it must be fixed SQL text with its values in `args`.
// `total` counts every match, not just this page.
FeedPage feedPage(const Call& call, const char* where, const Args& args, std::int64_t child) {
    FeedPage page;
    const std::string count = std::string("SELECT COUNT(*) FROM records r WHERE ") + where;
    page.total = call.state.db().number(count.c_str(), args);
    // The id settles the order of records with the same time; without it such records could repeat
    // or go missing between pages.
    const std::string select = std::string("SELECT r.id FROM records r WHERE ") + where +
                               " ORDER BY r.record_time DESC, r.id DESC LIMIT ? OFFSET ?";
    // The placeholders of `where` come first in the statement, so the limit and the offset must be
    // appended after its arguments, in that order.
    Args paged = args;
    paged.emplace_back(call.limit());
    paged.emplace_back(call.offset());
    for (const auto& row : call.state.db().rows(select.c_str(), paged))
        page.entries.push_back(feedEntry(call.state, intOf(row, "id"), call.me(), call.now(), child));
    return page;
}

// Invitations are matched by mobile number, so they can be older than the member's account.
// Grouping lists an inviter once, placed by the earliest invitation: number 3 from member 7, 5
// from member 9 and 8 from member 7 give 7, 9.
std::vector<std::int64_t> waitingInviters(const State& state, std::int64_t memberId) {
    std::vector<std::int64_t> out;
    for (const auto& row :
         state.db().rows("SELECT i.from_id FROM invitations i JOIN members me ON me.mobile = i.mobile "
                         "JOIN members m ON m.id = i.from_id "
                         "WHERE me.id = ? AND i.accepted = 0 AND i.from_id != me.id "
                         "AND i.from_id NOT IN (SELECT friend_id FROM friends WHERE member_id = me.id) "
                         "GROUP BY i.from_id ORDER BY MIN(i.id)",
                         {memberId}))
        out.push_back(intOf(row, "from_id"));
    return out;
}

}  // namespace fixture
