/*
 * Keeps a row count read from the data source and a selected index, and turns taps and wheel turns
 * into selections. Both kinds of input end in pickRow, which clamps through selectRow and then
 * tells the delegate. The count is re-read only in reloadAllComponents, so a change in the data
 * source goes unseen until that runs.
 */
#include "ui/PickerView.h"

#include <algorithm>
#include <cmath>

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
    // clamp needs its low bound at or below its high one, so an empty wheel is handled apart.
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
    // Held because the delegate may drop the last reference to this view during the call.
    auto self = shared_from_this();
    selectRow(row, true);
    if (auto d = delegate_.lock()) d->pickerViewDidSelectRow(*this, selected_);
}

double PickerView::rowHeight() {
    auto d = delegate_.lock();
    const double height = d ? d->pickerViewRowHeight(*this) : 32;
    return height > 0 ? height : 32;
}

bool PickerView::turnRows(Point, int rows) {
    if (rows_ == 0) return false;
    if (rows != 0) pickRow(selected_ + rows);
    return true;
}

void PickerView::touchesBegan(const Touch& touch) {
    pressedAt_ = touch.locationIn(*this);
}

void PickerView::touchesEnded(const Touch& touch) {
    const auto began = pressedAt_;
    pressedAt_.reset();
    const Point p = touch.locationIn(*this);
    // A tap (not a drag) on a row other than the selected one spins the wheel to it.
    if (!began || std::abs(p.y - began->y) >= 10 || rows_ == 0) return;
    const double fromMiddle = p.y - (bounds().origin.y + bounds().size.height / 2);
    // With rows 32 high, a tap 40 below the middle gives 1.25 and so one row down.
    const int rows = static_cast<int>(std::lround(fromMiddle / rowHeight()));
    if (rows != 0) pickRow(selected_ + rows);
}

}  // namespace ui
