/*
 * Builds a picker over the key window and reports the chosen row through a callback. setUp()
 * creates the backdrop and the panel with its toolbar and wheel, and the sheet itself serves the
 * wheel as delegate and data source. The done button goes through done() and then dismiss(); a
 * backdrop tap goes straight to dismiss(), so onDone does not run.
 */
#include "ui/PickerSheet.h"

#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

PickerSheet::PickerSheet(std::vector<std::string> rows, std::string title, std::string doneTitle)
    : rows_(std::move(rows)), title_(std::move(title)), doneTitle_(std::move(doneTitle)) {}

void PickerSheet::setUp() {
    View::setUp();
    backdrop_ = ui::make<View>();
    backdrop_->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
    backdrop_->setAccessibilityIdentifier("pickerSheet.backdrop");
    auto tap = std::make_shared<TapGestureRecognizer>();
    // Weak, because the sheet owns the views that store these callbacks.
    auto weak = weakFrom(this);
    tap->addTarget(weak, [weak](GestureRecognizer& g) {
        if (auto self = weak.lock(); self && g.state() == kGestureRecognized) self->dismiss();
    });
    // The recognizer is on the backdrop, a sibling of the panel, so the sheet does not close for
    // taps on the panel.
    addGestureRecognizer(*backdrop_, tap);
    addSubview(backdrop_);
    panel_ = ui::make<View>();
    panel_->setBackgroundColor(Color::white());
    addSubview(panel_);
    toolbar_ = ui::make<Toolbar>();
    auto titleItem = BarButtonItem::withTitle(title_);
    // Disabled because it serves as a label; the flexible spaces on both sides push it towards the
    // middle.
    titleItem->enabled = false;
    auto doneItem = BarButtonItem::withTitle(doneTitle_, BarButtonItemStyle::Done, [weak](BarButtonItem&) {
        if (auto self = weak.lock()) self->done();
    });
    toolbar_->setItems({BarButtonItem::flexibleSpace(), titleItem, BarButtonItem::flexibleSpace(), doneItem});
    panel_->addSubview(toolbar_);
    picker_ = ui::make<PickerView>();
    picker_->setDelegate(std::static_pointer_cast<PickerViewDelegate>(weak.lock()));
    picker_->setDataSource(std::static_pointer_cast<PickerViewDataSource>(weak.lock()));
    panel_->addSubview(picker_);
}

void PickerSheet::layoutSubviews() {
    View::layoutSubviews();
    const Rect b = bounds();
    backdrop_->setFrame(b);
    const double panelHeight = Toolbar::kHeight + kWheelHeight;
    // Anchored to the bottom edge: if the toolbar were 44 high, the panel would be 44 + 216 = 260,
    // starting at y 220 in a sheet 480 high.
    panel_->setFrame({0, b.size.height - panelHeight, b.size.width, panelHeight});
    toolbar_->setFrame({0, 0, b.size.width, Toolbar::kHeight});
    picker_->setFrame({0, Toolbar::kHeight, b.size.width, kWheelHeight});
}

std::string PickerSheet::pickerViewTitleForRow(PickerView&, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)]
                                                                    : std::string();
}

std::shared_ptr<PickerSheet> PickerSheet::show(std::vector<std::string> rows, std::string title,
                                               std::string doneTitle, std::function<void(int row)> onDone) {
    auto window = Application::shared().keyWindow();
    if (!window) return nullptr;
    auto sheet = ui::make<PickerSheet>(std::move(rows), std::move(title), std::move(doneTitle));
    sheet->onDone = std::move(onDone);
    sheet->setFrame(window->bounds());
    window->addSubview(sheet);
    sheet->layoutIfNeeded();
    return sheet;
}

void PickerSheet::done() {
    // Removal from the window may drop the last reference to the sheet, so it is held here. The
    // row and callback are read first, and the callback runs once the sheet is gone, so it can
    // show another. A negative row just closes the sheet.
    auto self = sharedFrom(this);
    const int row = picker_->selectedRow();
    auto callback = onDone;
    dismiss();
    if (row >= 0 && callback) callback(row);
}

void PickerSheet::dismiss() {
    removeFromSuperview();
}

}  // namespace ui
