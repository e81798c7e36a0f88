#include "Reusable/ModelController/BaseTableViewCell.h"

BaseTableViewCell::BaseTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

void BaseTableViewCell::setInfo(std::optional<json::Value> info) {
    info_ = std::move(info);
    setInfo();
}

void BaseTableViewCell::modifyInfo(const std::function<void(std::optional<json::Value>&)>& change) {
    change(info_);
    setInfo();
}

double BaseTableViewCell::rowHeightForObject(ui::TableView& /*tableView*/, const json::Value& /*object*/) {
    return -1;
}
