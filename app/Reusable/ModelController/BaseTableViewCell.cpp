#include "Reusable/ModelController/BaseTableViewCell.h"

#include <algorithm>

namespace {

// `to = from`, writing into the texts, numbers and members `to` already holds where the two
// have the same shape. A reused cell mostly gets a row with the same keys as its last one,
// and a fresh copy would allocate every key and text again.
void assignReusing(json::Value& to, const json::Value& from) {
    if (to.type() == from.type()) {
        switch (from.type()) {
            case json::Value::value_t::string:
                to.get_ref<std::string&>() = from.get_ref<const std::string&>();
                return;
            case json::Value::value_t::number_integer:
                to.get_ref<json::Value::number_integer_t&>() =
                    from.get_ref<const json::Value::number_integer_t&>();
                return;
            case json::Value::value_t::number_unsigned:
                to.get_ref<json::Value::number_unsigned_t&>() =
                    from.get_ref<const json::Value::number_unsigned_t&>();
                return;
            case json::Value::value_t::number_float:
                to.get_ref<json::Value::number_float_t&>() =
                    from.get_ref<const json::Value::number_float_t&>();
                return;
            case json::Value::value_t::boolean:
                to.get_ref<json::Value::boolean_t&>() = from.get_ref<const json::Value::boolean_t&>();
                return;
            case json::Value::value_t::object: {
                auto& dst = to.get_ref<json::Value::object_t&>();
                const auto& src = from.get_ref<const json::Value::object_t&>();
                if (dst.size() != src.size()) break;
                // One walk: members are assigned while the keys agree; at the first key that
                // differs the whole row is copied after all.
                auto out = dst.begin();
                auto in = src.begin();
                for (; in != src.end() && out->first == in->first; ++in, ++out)
                    assignReusing(out->second, in->second);
                if (in == src.end()) return;
                break;
            }
            default:
                break;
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
