// A single-column picker that slides up over the key window: a dimmed backdrop, a toolbar with a
// title and a done button, and the wheel of the given rows. Done reports the chosen row and
// closes the sheet; a tap on the backdrop closes it without a choice. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/PickerView.h"
#include "ui/Toolbar.h"
#include "ui/View.h"

namespace ui {

class PickerSheet : public View, public PickerViewDataSource, public PickerViewDelegate {
public:
    static constexpr double kWheelHeight = 216;

    PickerSheet(std::vector<std::string> rows, std::string title, std::string doneTitle);
    std::string className() const override { return "PickerSheet"; }

    // Shows a sheet over the key window; none when there is no key window.
    static std::shared_ptr<PickerSheet> show(std::vector<std::string> rows, std::string title,
                                             std::string doneTitle, std::function<void(int row)> onDone);

    const std::vector<std::string>& rows() const { return rows_; }
    const std::string& title() const { return title_; }
    const std::shared_ptr<PickerView>& picker() const { return picker_; }
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
    std::function<void(int row)> onDone;

    // What the done button does: the selected row (when there is one) to `onDone`, then closes.
    void done();
    void dismiss();

    int pickerViewNumberOfRows(PickerView&) override { return static_cast<int>(rows_.size()); }
    std::string pickerViewTitleForRow(PickerView&, int row) override;

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::vector<std::string> rows_;
    std::string title_;
    std::string doneTitle_;
    std::shared_ptr<View> backdrop_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<Toolbar> toolbar_;
    std::shared_ptr<PickerView> picker_;
};

}  // namespace ui
