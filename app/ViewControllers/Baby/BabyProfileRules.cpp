/*
 * Decides what may leave the child forms and what may come in from server answers. A new child is
 * checked first and turned into request parameters afterwards, while ids from answers pass one
 * gate before a screen stores, sends or routes on them. The functions share no state and report a
 * refusal as an empty optional or false, so the calling screen chooses what to show.
 */
#include "ViewControllers/Baby/BabyProfileRules.h"

#include <algorithm>
#include <cctype>

#include "ViewControllers/User/ProfileRules.h"
#include "foundation/DateFormatter.h"
#include "foundation/Text.h"

namespace baby {

std::optional<std::string> firstMissingField(const NewBaby& baby) {
    // An absent field and an empty one count alike, so a form may leave a field unset or hold "".
    auto empty = [](const std::optional<std::string>& text) { return !text || text->empty(); };
    if (empty(baby.name)) return "请输入小孩名字";
    if (empty(baby.birthday)) return "请选择生日";
    if (empty(baby.gender)) return "请选择性别";
    if (empty(baby.usertype)) return "请选择与小孩的关系";
    return std::nullopt;
}

std::string typedChildName(std::string_view text) {
    // The name editor's rule, so a name added here can be edited there unchanged.
    return profile::cleanedName(text);
}

std::string avatarFlag(const std::string& avaterUrl) {
    return fnd::text::trimmingWhitespace(avaterUrl).empty() ? "0" : "1";
}

// An absent field goes out as "", not left out, so the request has the same five keys whatever the
// form held; firstMissingField is what refuses such a child beforehand.
json::Value addBabyParameters(const NewBaby& baby, const std::string& avaterUrl) {
    return json::Value{{"usertype", baby.usertype.value_or("")},
                       {"name", baby.name.value_or("")},
                       {"gender", baby.gender.value_or("")},
                       {"birthday", baby.birthday.value_or("")},
                       {"avatar", avatarFlag(avaterUrl)}};
}

bool avatarIsLargeEnough(gfx::Size size) {
    return size.height >= kSmallestAvatarSide && size.width >= kSmallestAvatarSide;
}

std::optional<std::string> wholeNumberId(const json::Value& object, std::string_view key) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(std::string(key));
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto id = it->get<std::int64_t>();
        if (id <= 0) return std::nullopt;
        return std::to_string(id);
    }
    if (!it->is_string()) return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    // Eighteen digits fit a signed 64-bit integer, whose largest value has nineteen, so a caller
    // may convert the result without overflow. The check takes unsigned char because std::isdigit
    // is undefined for the negative values that UTF-8 bytes can have as plain char.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return text;
}

std::string failureMessage(const APIError& error) {
    return memberMessage(error, kNoNetworkMessage);
}

std::string dayText(double unixSeconds) {
    fnd::DateFormatter formatter("yyyy-MM-dd");
    return formatter.format(fnd::Date(unixSeconds));
}

}  // namespace baby
