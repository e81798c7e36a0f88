// The rules the child-profile screens share, kept apart from any screen so that both
// add-a-child forms validate and send alike: the checks of a new child in their order,
// the add request's parameters, the avatar's smallest size, the choice codes, and how
// an id from an answer becomes a route. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>

#include "Reusable/APIError.h"
#include "graphics/Geometry.h"
#include "json/Json.h"

namespace baby {

inline constexpr const char* kCurrentSelectedBabyKey = "currentSeelctedBabyId";
inline constexpr const char* kBabyChangeNotification = "babyChange";
inline constexpr const char* kPromptTitle = "提示";
inline constexpr const char* kNoNetworkMessage = "无法连接到网络，请稍后重试";
inline constexpr const char* kAvatarTooSmallMessage = "图片尺寸过小";
// The smallest side of an accepted avatar, in the picture's own units.
inline constexpr double kSmallestAvatarSide = 180;

// What a form holds when done is tapped; a field the form could not read is absent.
struct NewBaby {
    std::optional<std::string> name;
    std::optional<std::string> birthday;  // "yyyy-MM-dd"
    std::optional<std::string> gender;    // "1" boy, "0" girl
    std::optional<std::string> usertype;  // "2" father, "1" mother
};

// The message of the first check that fails, in the order name, birthday, gender,
// relation; none when the child can be sent. Only empty texts fail: blanks count.
std::optional<std::string> firstMissingField(const NewBaby& baby);

// A child's name as a field keeps it while the member types, on every screen that takes
// one (both add-a-child forms and the name editor): emoji removed, cut to the first 8
// characters the member sees.
std::string typedChildName(std::string_view text);

// "1" when the address holds anything but white space, else "0".
std::string avatarFlag(const std::string& avaterUrl);

// The parameters of "Center/Baby/addBaby", all texts, the name as typed.
json::Value addBabyParameters(const NewBaby& baby, const std::string& avaterUrl);

// Both sides at least 180; 180 itself passes.
bool avatarIsLargeEnough(gfx::Size size);

// The id of an answer's "BabyId" (a number or a text of digits) as decimal digits;
// none for anything else, so that no empty or odd id is stored or opened.
std::optional<std::string> wholeNumberId(const json::Value& object, std::string_view key);

// Two-choice rows report "0" for their male side and "1" for their female side.
inline std::string genderForChoice(const std::string& choice) {
    return choice == "0" ? "1" : "0";
}
inline std::string usertypeForChoice(const std::string& choice) {
    return choice == "0" ? "2" : "1";
}
// The member's own gender that a relation implies: a mother ("1") is "0", else "1".
inline std::string memberGenderForUsertype(const std::string& usertype) {
    return usertype == "1" ? "0" : "1";
}

// The message of a failed request: the server's, else the no-network text.
std::string failureMessage(const APIError& error);

// Today (or any moment) as "yyyy-MM-dd" in the device's time zone.
std::string dayText(double unixSeconds);

}  // namespace baby
