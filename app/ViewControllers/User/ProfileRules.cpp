/*
 * Turns typed names, member data, route values and byte counts into the texts that screens show or
 * send. Each function works from its arguments alone and keeps no state between calls. Name
 * lengths are counted in visible characters, not bytes, so one Chinese character counts as one. An
 * empty optional means "no objection" from nameRefusal() but "no wording for this value" from
 * genderText().
 */
#include "ViewControllers/User/ProfileRules.h"

#include <cstdio>

#include "Reusable/Base/String+Emoji.h"
#include "foundation/NumberFormat.h"
#include "foundation/Text.h"

namespace profile {

bool isBlank(std::string_view text) {
    return fnd::text::trimmingWhitespaceAndNewlines(text).empty();
}

std::string cleanedName(std::string_view text) {
    // Emoji go before the count, so they use up none of the limit: one emoji followed by eight
    // letters keeps all eight.
    std::string cleaned = text.empty() ? std::string() : removeEmoji(text);
    if (fnd::text::graphemeCount(cleaned) > kNameMaxLength)
        cleaned = fnd::text::graphemePrefix(cleaned, kNameMaxLength);
    return cleaned;
}

std::optional<std::string> nameRefusal(std::string_view text, bool childName) {
    if (isBlank(text)) return std::string(childName ? "请输入小孩的名字" : "请输入您的名字");
    // Spaces count, since the text isn't trimmed: "李" is refused as too short, while "李" with a
    // space after it has two characters and passes.
    if (fnd::text::graphemeCount(text) < kNameMinLength) return std::string("最少两个字");
    return std::nullopt;
}

std::optional<std::string> genderText(const json::Value& userInfo) {
    const json::Value* gender = json::member(userInfo, "Gender");
    std::optional<std::int64_t> value;
    if (gender && gender->is_number_integer()) {
        value = gender->get<std::int64_t>();
    } else if (gender && gender->is_number_unsigned()) {
        value = static_cast<std::int64_t>(gender->get<std::uint64_t>());
    } else if (gender && gender->is_string()) {
        const std::string text = gender->get<std::string>();
        // A text is read like a number, so "1" gives the same line as 1.
        if (fnd::num::isPureInteger(text)) value = fnd::num::parseInt64(text);
    }
    if (!value) return std::string(kNotSetText);
    switch (*value) {
        case 1:
            return std::string("男");
        case 0:
            return std::string("女");
        case 2:
            return std::string(kNotSetText);
        default:
            return std::nullopt;
    }
}

std::string cityText(const json::Value& userInfo) {
    if (auto city = json::optString(userInfo, "CityName")) return *city;
    return kNotSetText;
}

std::string areaText(const std::string& province, const std::string& city) {
    if (city == province) return province;
    return province + " " + city;
}

std::string genderFromRoute(const std::string& relation) {
    return relation == "2" ? "1" : "0";
}

std::string prefilledName(const std::string& babyName, const std::string& gender) {
    if (isBlank(babyName)) return {};
    // Any gender but "1", an empty one included, gives the mother's wording: "小明" with "1" becomes
    // "小明的爸爸", with "0" "小明的妈妈".
    return babyName + "的" + (gender == "1" ? "爸爸" : "妈妈");
}

std::string aboutAddress(const std::string& site, const std::string& version) {
    return site + "/help/about.html?ver=v" + version;
}

std::string dataSafetyAddress(const std::string& site) {
    return site + "/help/safe.html";
}

std::string cacheSizeText(std::uint64_t bytes) {
    char text[64];
    // Divides by 1024 twice, so 1572864 bytes read "1.50M". Even the largest 64-bit count needs
    // under 20 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.2fM", static_cast<double>(bytes) / 1024.0 / 1024.0);
    return text;
}

}  // namespace profile
