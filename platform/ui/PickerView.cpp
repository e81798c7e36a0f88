#include "ui/PickerView.h"

#include <algorithm>

namespace ui {

PickerView::PickerView(Rect frame) : View(frame) {}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadAllComponents();
}

std::string PickerView::titleForRow(int row) {
    if (row < 0 || row >= rows_) return {};
    auto d = delegate_.lock();
    return d ? d->pickerViewTitleForRow(*this, row) : std::string{};
}

void PickerView::reloadAllComponents() {
    auto ds = dataSource_.lock();
    rows_ = ds ? std::max(0, ds->pickerViewNumberOfRows(*this)) : 0;
    selected_ = rows_ == 0 ? 0 : std::clamp(selected_, 0, rows_ - 1);
    setNeedsDisplay();
}

void PickerView::selectRow(int row, bool) {
    if (rows_ == 0) return;
    selected_ = std::clamp(row, 0, rows_ - 1);
    setNeedsDisplay();
}

void PickerView::pickRow(int row) {
    if (rows_ == 0) return;
    auto self = shared_from_this();
    selectRow(row, true);
    if (auto d = delegate_.lock()) d->pickerViewDidSelectRow(*this, selected_);
}

}  // namespace ui
