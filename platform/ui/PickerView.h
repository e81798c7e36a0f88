// A single-column picker wheel: rows from its data source, titles from its
// delegate, the selected row, and didSelectRow when the member spins it
// (selectRow in code tells nobody). The selected row stands in the middle, its neighbours a
// row height apart above and below it: a tap on one of them, or a turn of the mouse wheel
// (RowWheel), spins the wheel to it. Data source and delegate are held weakly.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/RowWheel.h"
#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int pickerViewNumberOfRows(PickerView&) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string pickerViewTitleForRow(PickerView&, int /*row*/) { return {}; }
    virtual void pickerViewDidSelectRow(PickerView&, int /*row*/) {}
    virtual double pickerViewRowHeight(PickerView&) { return 32; }
};

class PickerView : public View, public RowWheel {
public:
    explicit PickerView(Rect frame = {});
    std::string className() const override { return "PickerView"; }

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The count read at the last reload (setting a data source reloads).
    int numberOfRows() const { return rows_; }
    std::string titleForRow(int row);
    // Re-reads the row count; the selection stays where it can.
    void reloadAllComponents();
    // -1 when there are no rows.
    int selectedRow() const { return rows_ == 0 ? -1 : selected_; }
    // Out-of-range rows are clamped; no delegate call.
    void selectRow(int row, bool animated = false);
    // The member spins the wheel to `row`: it settles there and the delegate hears of it.
    void pickRow(int row);
    bool showsSelectionIndicator = true;
    // The delegate's row height (32 without one).
    double rowHeight();

    // The selection turned by `rows`, as a spin (pickRow).
    bool turnRows(Point point, int rows) override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

private:
    std::optional<Point> pressedAt_;
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    int rows_ = 0;
    int selected_ = 0;
};

}  // namespace ui
