/*
 * Creates record identities, appends to record lists and reads server ids, bringing the JSON forms
 * of an id down to one positive 64-bit integer or nothing.
 */
#include "Reusable/RecordSupport.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "foundation/Uuid.h"
#include "log/Log.h"

namespace records {

std::string newIden() {
    return fnd::makeUuidString();
}

void appendItem(db::List& list, std::shared_ptr<db::Object> item) {
    if (auto s = list.append(std::move(item)); !s.ok()) {
        VLOG_WARN("record list append refused: {}", s.error().message);
    }
}

std::optional<std::int64_t> serverId(const json::Value& object, std::string_view key) {
    const json::Value* id = json::member(object, key);
    if (!id) return std::nullopt;
    // Tested before is_number_integer, which is true for unsigned values too; a value above the
    // signed maximum would otherwise be read as a signed one.
    if (id->is_number_unsigned()) {
        const auto v = id->get<std::uint64_t>();
        if (v == 0 || v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (id->is_number_integer()) {
        const auto v = id->get<std::int64_t>();
        return v > 0 ? std::optional<std::int64_t>(v) : std::nullopt;
    }
    if (id->is_string()) {
        const auto& text = id->get_ref<const std::string&>();
        // Eighteen digits always fit in 64 signed bits, so stoll cannot throw for range. "007"
        // gives 7, while "-5" and "5 " are refused.
        if (text.empty() || text.size() > 18 ||
            !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return std::nullopt;
        const std::int64_t v = std::stoll(text);
        return v > 0 ? std::optional<std::int64_t>(v) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace records
