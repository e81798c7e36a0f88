// The pure rules of the relatives' screens: the rows of a relative's page built from its
// record, the relation a reminder left behind taken over into that record, the
// invitation text, and what the remark-name and custom-relation fields keep and accept.
// Free functions, so that they can be checked without a screen; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/Json.h"

namespace fnd {
class UserDefaults;
}

// The mode of a relative's page.
enum class RelataionSetting { FamilyInformation, Invitation, AcceptInvitation };

// "FamilyInformation", "Invitation" or "AcceptInvitation": the text rows carry.
[[nodiscard]] const char* relataionSettingName(RelataionSetting mode);

namespace relationship {

inline constexpr const char* kRetationIdKey = "retationId";
inline constexpr const char* kRetationNameKey = "retationName";
inline constexpr const char* kFriendsChangeNotification = "firendsChange";
inline constexpr const char* kNetworkFailureText = "无法连接到网络，请稍后重试";

// Where the rows reach the screens that draw them and react to taps.
inline constexpr std::int64_t kRelationRow = 1;
[[nodiscard]] std::int64_t remarkNameRow(RelataionSetting mode);

// The value at `path` as text: a text as it is, a number in decimal, a boolean as the words
// "true"/"false"; anything else, or a missing step, is the empty text.
[[nodiscard]] std::string jsonText(const json::Value& value, std::initializer_list<std::string_view> path);
// The value of `key` taken as a plain dictionary entry: present whenever the key exists; its
// text exists only for a number (a boolean as 1 or 0).
[[nodiscard]] bool hasEntry(const json::Value& object, std::string_view key);
[[nodiscard]] std::optional<std::string> entryText(const json::Value& object, std::string_view key);

// The rows of a relative's page for its mode and record, in the order the page shows them.
// A record, "Info", "Relation" or child entry that is no object is read as an empty one.
[[nodiscard]] std::vector<json::Value> buildRows(RelataionSetting mode, const json::Value& record);

// The relation a reminder stored before it opened the invitation hub, written into the
// record of an invitation or accepting page as "RelationId"/"RelationName" and removed from
// the defaults. Only a page opened above that hub takes it over: a stored pair would
// otherwise become the relation of whatever page is built next, for whoever it shows. True
// when it was taken over.
bool takeOverReminderRelation(RelataionSetting mode, bool aboveInvitationHub, json::Value& record,
                              fnd::UserDefaults& defaults);

// The invitation's text from the answer of the youngest child's name.
[[nodiscard]] std::string invitationText(const json::Value& answer);
inline constexpr const char* kMessengerDescription =
    "点击下载ZidizudEVO，登录后即可与我在Dalmeno，记录小孩成长的每一刻。";
// The invitation link: the mobile web site's base address + "/app/invite.php?do=weixin&uid=<id>".
[[nodiscard]] std::string invitationLink(std::string_view mobileSite, std::int64_t userId);

// --- remark names ------------------------------------------------------------------------
inline constexpr std::int64_t kRemarkTypingLimit = 8;
// What the field keeps after an edit: emoji removed, then its first 8 characters.
[[nodiscard]] std::string cleanedRemarkName(std::string_view text);
// Why a remark name cannot be saved (the flash), or none.
[[nodiscard]] std::optional<std::string> remarkNameRefusal(std::string_view text);

// --- custom relations --------------------------------------------------------------------
inline constexpr std::int64_t kRelationTypingLimit = 6;
// What the field keeps after an edit: its first 6 characters.
[[nodiscard]] std::string cutRelationName(std::string_view text);
// Why a custom relation cannot be posted (the alert), or none.
[[nodiscard]] std::optional<std::string> relationNameRefusal(std::string_view text);

// Empty or white space only.
[[nodiscard]] bool isBlank(std::string_view text);

}  // namespace relationship
