#include "Reusable/ModelController/BaseTableViewCell.h"

#include <algorithm>

namespace {

// `to = from`, writing into the texts and members `to` already holds where the two
// have the same shape. A reused cell mostly gets a row with the same keys as its
// last one, and a fresh copy would allocate every key and text again.
void assignReusing(json::Value& to, const json::Value& from) {
    if (to.type() == from.type()) {
        if (from.is_string()) {
            to.get_ref<std::string&>() = from.get_ref<const std::string&>();
            return;
        }
        if (from.is_object()) {
            auto& dst = to.get_ref<json::Value::object_t&>();
            const auto& src = from.get_ref<const json::Value::object_t&>();
            const bool sameKeys = dst.size() == src.size() &&
                                  std::equal(dst.begin(), dst.end(), src.begin(),
                                             [](const auto& a, const auto& b) { return a.first == b.first; });
            if (sameKeys) {
                auto out = dst.begin();
                for (const auto& [key, value] : src) assignReusing((out++)->second, value);
                return;
            }
        }
    }
    to = from;
}

}  // namespace

BaseTableViewCell::BaseTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void BaseTableViewCell::setInfo(std::optional<json::Value> info) {
    info_ = std::move(info);
    setInfo();
}

void BaseTableViewCell::setInfoFrom(const json::Value& row) {
    if (info_)
        assignReusing(*info_, row);
    else
        info_.emplace(row);
    setInfo();
}

void BaseTableViewCell::modifyInfo(const std::function<void(std::optional<json::Value>&)>& change) {
    change(info_);
    setInfo();
}

double BaseTableViewCell::rowHeightForObject(ui::TableView& /*tableView*/, const json::Value& /*object*/) {
    return -1;
}
