// The pure rules of the member's own pages: how names typed by the member are cleaned
// and judged, how the member information is worded on the profile, the area text a
// chosen city gives, and the addresses of the product's help pages. Free functions
// so that they can be checked without a screen; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/Json.h"

namespace profile {

inline constexpr std::int64_t kNameMaxLength = 8;
inline constexpr std::int64_t kNameMinLength = 2;
inline constexpr const char* kNotSetText = "未设置";
inline constexpr const char* kAppMarker = "?ZIDIZUDEVO=1";

// Empty or only white space (line breaks included).
bool isBlank(std::string_view text);

// What the name field keeps after an edit: emoji removed, then cut to the first
// `kNameMaxLength` characters the member sees.
std::string cleanedName(std::string_view text);

// Why a name cannot be sent (the alert's message), or none when it can. `childName`
// picks the empty-name message. The name is judged as typed, never trimmed.
std::optional<std::string> nameRefusal(std::string_view text, bool childName);

// The gender line of the profile: "男" for 1, "女" for 0, "未设置" for 2; none (the
// label keeps what it shows) for any other number. A "Gender" that is missing or no
// number is "未设置": the member never chose one.
std::optional<std::string> genderText(const json::Value& userInfo);

// The area line: "CityName" as it is when it is a text, else "未设置".
std::string cityText(const json::Value& userInfo);

// The area stored for a city chosen under a province: "province city", or the
// province alone when the city bears its name.
std::string areaText(const std::string& province, const std::string& city);

// The gender sent for the set-up form's route value: "2" (the dad) is "1", any
// other text "0".
std::string genderFromRoute(const std::string& relation);

// The name the set-up forms start with: the child's name + "的爸爸" / "的妈妈", or
// empty when the child's name is blank.
std::string prefilledName(const std::string& babyName, const std::string& gender);

// site + "/help/about.html?ver=v" + version (the about page without the marker).
std::string aboutAddress(const std::string& site, const std::string& version);
// site + "/help/safe.html".
std::string dataSafetyAddress(const std::string& site);

// The memory cost of an image cache as the settings screen shows it ("%.2fM").
std::string cacheSizeText(std::uint64_t bytes);

}  // namespace profile
