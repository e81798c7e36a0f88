// Answer pieces that several route groups share: a member's information, a child
// as the lists show it, one feed entry, a page of records, happiness and rankings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Routes.h"

namespace fixture {

std::string photoURL(std::int64_t photoId);  // "{{base}}/photos/<id>.jpg"
// "2岁8个月", "10个月", "12天": a child's age on a day.
std::string ageText(const std::string& birthday, std::int64_t at);
std::string timeText(std::int64_t unixSeconds);

// The answer of the picture uploads: the request's picture is stored as the member's, `keep`
// (when given) puts its address where the route keeps it, and the answer carries "Id", "Url"
// and, when `key` is given, the address under `key` too. A request without a picture is refused.
json uploadedPhotoAnswer(Call& c, const char* key, const std::function<void(const std::string& url)>& keep);

// The sign-in answer's record: id, token, messaging account, nickname when set.
json signInRecord(const json& member, const std::string& token);
// "Center/User/getUserInfo"'s answer for a member.
json memberInfo(const State& state, const json& member);
std::string nickOf(const State& state, std::int64_t memberId);
std::string avatarOf(const State& state, std::int64_t memberId);

// Children the member sees: own ones first, then relatives', oldest link first.
std::vector<json> childrenOf(const State& state, std::int64_t memberId, bool own);
// Every child the member sees in the order of the home list: pinned ones first, the latest pin
// first, then the member's own, then relatives', each oldest first.
std::vector<json> homeChildrenOf(const State& state, std::int64_t memberId);
// A member's own children as a relative's page lists them: "BabyId", "BabyName", "Avatar"
// and "Gender" {"GenderId"}.
json childCards(const State& state, std::int64_t memberId);
// A member's gender as a relative's page reads it ({"GenderId"}), null when none was given.
json genderOf(const json& member);
// A measured figure as the server writes it: 88.5, 12, 9.1 (no trailing zeros).
std::string figureText(double value);
// A child's latest measurement (height in cm, weight in kg); nullopt before the first.
std::optional<std::pair<double, double>> latestGrowth(const State& state, std::int64_t childId);
// A child as the child lists show it to `viewer`. Its "Height" and "Weight" are the latest
// measurement's texts with their units ("88.5CM", "12.3KG"), empty before the first.
json childRow(const State& state, std::int64_t childId, std::int64_t viewer, std::int64_t now);

// Happiness of a child over a period ending on `day`: 1 that day, 2 the week, 3 the month, 4 all.
std::int64_t happiness(const State& state, std::int64_t childId, int period, std::int64_t day);
// All children ranked by that happiness, highest first (ties by id).
std::vector<std::pair<std::int64_t, std::int64_t>> ranking(const State& state, int period, std::int64_t day);
std::int64_t rankOf(const State& state, std::int64_t childId, int period, std::int64_t day);

// The records of a member's family feed: the family-circle records of every child the member
// sees, and the member's own. Selects records r; binds the member twice.
inline constexpr const char* kFamilyFeedRecords =
    "r.family_circle = 1 AND (r.author_id = ? OR EXISTS (SELECT 1 FROM record_children rc JOIN child_members "
    "cm ON cm.child_id = rc.child_id WHERE rc.record_id = r.id AND cm.member_id = ?))";

// {"Share", "Like", "Comment"} of one record as `viewer` sees it; null when there is none.
// "BabyAge" is the age at the record's time of `child` when the record is filed under it
// (the child whose page lists it), else of its first child.
json feedEntry(const State& state, std::int64_t recordId, std::int64_t viewer, std::int64_t now,
               std::int64_t child = 0);
// A page of records and their count. `where` selects records r by `args`; `child` as for
// `feedEntry`.
struct FeedPage {
    json entries = json::array();
    std::int64_t total = 0;
};
FeedPage feedPage(const Call& call, const char* where, const Args& args, std::int64_t child = 0);

// The members whose invitation waits for `memberId`'s answer, not yet relatives, oldest
// invitation first: the member's new relatives. The counts routes report how many
// ("NewFriendNum", "NewFriend" "Num") and the people-you-may-know list shows each.
std::vector<std::int64_t> waitingInviters(const State& state, std::int64_t memberId);

}  // namespace fixture
