#include "ViewControllers/User/RemindDispatch.h"

#include <algorithm>

#include "foundation/NumberFormat.h"

namespace {

bool isDigits(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number as the server sends an id: a non-negative integer, or its digits as text.
std::optional<std::string> wholeNumberText(const json::Value& row, const char* key) {
    const json::Value* value = json::member(row, key);
    if (!value) return std::nullopt;
    if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
    if (value->is_number_integer()) {
        const auto number = value->get<std::int64_t>();
        if (number < 0) return std::nullopt;
        return std::to_string(number);
    }
    if (value->is_string() && isDigits(value->get<std::string>())) {
        // "007" and "7" name the same child.
        return std::to_string(fnd::num::parseInt64(value->get<std::string>()));
    }
    return std::nullopt;
}

std::optional<std::string> textOf(const json::Value& row, const char* key) {
    const json::Value* value = json::member(row, key);
    if (!value || value->is_null()) return std::nullopt;
    return json::getString(*value);
}

}  // namespace

RemindAction remindActionForRow(const json::Value& row) {
    RemindAction action;
    const std::string task = json::getString(row, "TaskId");
    if (task == "1" || task == "2") {
        action.target = RemindTarget::InvitationHub;
        action.relationId = task;
        action.relationName = task == "1" ? "爸爸" : "妈妈";
    } else if (task == "3") {
        action.target = RemindTarget::RecordSend;
    } else if (task == "4" || task == "7" || task == "8" || task == "10") {
        if (auto id = wholeNumberText(row, "BabyId")) {
            action.target = RemindTarget::BabyHome;
            action.route = "babyHome/" + *id;
        }
    } else if (task == "5" || task == "6") {
        action.target = task == "5" ? RemindTarget::AcceptInvitation : RemindTarget::FamilyInformation;
        action.fid = textOf(row, "UserId");
    } else if (task == "9") {
        const std::string url = json::getString(row, "Url");
        const auto date = json::optString(row, "Date");
        if (url.size() == 1 && url[0] >= '1' && url[0] <= '4' && date && !date->empty()) {
            action.target = RemindTarget::DatedRanking;
            action.rankingIndex = url[0] - '1';
            action.date = *date;
        }
    }
    return action;
}
