/*
 * Shows three fixed rows and reports one day, as text, together with the kind of choice it came
 * from. The first two rows answer as soon as they are tapped. The third opens a date picker
 * instead: its changes are written into the row's label, and the bar's done button sends the
 * label's text back through the cell to the page. That label is thus the shared state of the
 * custom choice, read to set the picker and read again for the answer. The page's input fields are
 * read while the view loads, so they must be set before that.
 */
#include "ViewControllers/TimeLine/TimeLineSend/ChoiceRecordTimeViewController.h"

#include "Reusable/Constants.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ui/BarButtonItem.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

// ---- custom-day cell ---------------------------------------------------------------------

const std::shared_ptr<ui::DatePicker>& DateRecodeCell::datePicker() {
    // Made on first use, so the picker exists whether the nib step, the page or the responder
    // system asks first.
    if (!datePicker_) datePicker_ = ui::make<ui::DatePicker>(ui::Rect{0, 0, screenWidth(), 216});
    return datePicker_;
}

void DateRecodeCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    auto& picker = datePicker();
    picker->datePickerMode = ui::DatePickerMode::Date;
    // A record cannot be dated ahead: the limit is the moment at which the cell was set up.
    picker->setMaximumDate(fnd::Date::now());
}

std::shared_ptr<ui::View> DateRecodeCell::inputView() const {
    // Repeats the lazy creation because this const method cannot call the accessor; both fill the
    // same mutable field, so the page and the keyboard area share one picker.
    if (!datePicker_) datePicker_ = ui::make<ui::DatePicker>(ui::Rect{0, 0, screenWidth(), 216});
    return datePicker_;
}

std::shared_ptr<ui::View> DateRecodeCell::inputAccessoryView() const {
    auto toolbar = ui::make<ui::FormNavigationToolbar>();
    toolbar->setFrame({0, 0, screenWidth(), 44.0});
    toolbar->setBackgroundColor(ui::Color::black());
    toolbar->setAlpha(0.7);
    toolbar->setBackgroundImage(gfx::Image::filled(ui::Color::black(), {1, 1}));
    auto title = ui::make<ui::Label>(ui::Rect{(toolbar->bounds().size.width - 180) / 2, 0, 180, 44.0});
    title->setText("选择记录时间");
    title->setTextColor(ui::Color::white());
    title->setTextAlignment(gfx::TextAlignment::Center);
    toolbar->addSubview(title);
    // There is no field before or after this one, so both steps are disabled, and the item list
    // set below leaves them out.
    toolbar->previousItem()->enabled = false;
    toolbar->nextItem()->enabled = false;
    toolbar->nextItem()->width = 0;
    auto done = toolbar->doneItem();
    // The bar's action holds the cell weakly, so a bar that outlives the cell does nothing when
    // tapped. The pointer is const because this method is, hence the cast inside.
    std::weak_ptr<const ui::View> weak = weak_from_this();
    done->action = [weak](ui::BarButtonItem&) {
        auto self = std::const_pointer_cast<ui::View>(weak.lock());
        if (auto cell = std::dynamic_pointer_cast<DateRecodeCell>(self)) cell->doneDidTap();
    };
    toolbar->setItems({ui::BarButtonItem::fixedSpace(0), ui::BarButtonItem::flexibleSpace(), done}, false);
    toolbar->setTintColor(tintColor());
    return toolbar;
}

void DateRecodeCell::doneDidTap() {
    // The delegate's answer pops the page that owns this cell, so the cell must hold itself until
    // the call returns.
    auto keep = shared_from_this();
    resignFirstResponder();
    if (auto d = delegate.lock()) d->doneButtonAction();
}

// ---- page -----------------------------------------------------------------------------------

ChoiceRecordTimeViewController::ChoiceRecordTimeViewController()
    : dateFormatter_(std::make_shared<fnd::DateFormatter>("yyyy-MM-dd")) {}

std::shared_ptr<ui::TableView> ChoiceRecordTimeViewController::tableView() const {
    return std::dynamic_pointer_cast<ui::TableView>(viewIfLoaded());
}

void ChoiceRecordTimeViewController::loadView() {
    const double width = screenWidth();
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, width, ui::Screen::main().bounds.size.height},
                                         ui::TableViewStyle::Grouped);
    setView(table);
    setTitle("记录时间");
    struct Row {
        const char* title;
        std::weak_ptr<ui::Label>* label;
        std::weak_ptr<ui::ImageView>* mark;
    };
    // The order fixes the row numbers that the display and selection methods test: 0 for the
    // photos' day, 1 for today, 2 for the custom day.
    const Row rows[] = {{"拍摄时间", &shootingTimeLabel, &shootingTimeSelectedImageView},
                        {"当前时间", &currentDateLabel, &currentDateSelectedImageView},
                        {"自定义", &customLabel, &customSelectedImageView}};
    for (std::size_t i = 0; i < 3; ++i) {
        std::shared_ptr<ui::TableViewCell> cell;
        // The custom row alone needs a cell that can become first responder and bring up the
        // picker.
        if (i == 2) {
            auto custom = ui::make<DateRecodeCell>();
            cell = custom;
        } else {
            cell = ui::make<ui::TableViewCell>();
        }
        cell->setFrame({0, 0, width, 50});
        cell->setBackgroundColor(ui::Color::white());
        cell->setAccessibilityIdentifier("recordTime.row." + std::to_string(i));
        auto title = ui::make<ui::Label>(ui::Rect{15, 0, 90, 50});
        title->setText(rows[i].title);
        title->setFont(gfx::Font::systemFont(15));
        title->setTextColor(ui::Color::fromHex(color333333));
        auto label = ui::make<ui::Label>(ui::Rect{105, 0, width - 105 - 50, 50});
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(ui::Color::fromHex(color808080));
        auto mark = ui::make<ui::ImageView>(ui::Rect{width - 37, 14, 22, 22});
        mark->setImage(gfx::Image::named("record_check"));
        for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{title, label, mark})
            cell->contentView()->addSubview(v);
        *rows[i].label = label;
        *rows[i].mark = mark;
        // The cells are built in code, so the set-up step is called by hand; for the custom row it
        // limits the picker to days.
        cell->awakeFromNib();
        // This list owns the cells, and through them the labels and marks that the page refers to
        // only weakly.
        rows_.push_back(cell);
    }
}

void ChoiceRecordTimeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    dateFormatter_->setPattern("yyyy-MM-dd");
    const std::string today = dateFormatter_->format(fnd::Date::now());
    if (auto label = currentDateLabel.lock()) label->setText(today);
    // Without a photo day the first row shows today, and a tap on it is then answered as the
    // current time.
    if (auto label = shootingTimeLabel.lock()) label->setText(photoTime.empty() ? today : photoTime);
    if (auto label = customLabel.lock()) {
        // The day chosen last wins only if it was a custom one; otherwise the remembered custom
        // day is shown, and with neither the label is left alone.
        if (!selectTime.empty() && timeType == kTimeCustom) {
            label->setText(selectTime);
        } else if (!selectCustomTime.empty()) {
            label->setText(selectCustomTime);
        }
    }
    auto show = [](const std::weak_ptr<ui::ImageView>& mark, bool visible) {
        if (auto m = mark.lock()) m->setHidden(!visible);
    };
    show(shootingTimeSelectedImageView, timeType == kTimeShooting);
    show(currentDateSelectedImageView, timeType == kTimeCurrent);
    // A kind that is neither of the first two counts as custom, so exactly one of the three
    // conditions holds.
    show(customSelectedImageView, timeType != kTimeShooting && timeType != kTimeCurrent);
    auto table = tableView();
    table->setDataSource(std::static_pointer_cast<ChoiceRecordTimeViewController>(shared_from_this()));
    table->setDelegate(std::static_pointer_cast<ChoiceRecordTimeViewController>(shared_from_this()));
    insetBelowBars(*this, *table);
    table->reloadData();
}

std::int64_t ChoiceRecordTimeViewController::numberOfRows(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(rows_.size());
}

std::shared_ptr<ui::TableViewCell> ChoiceRecordTimeViewController::cellForRow(
    ui::TableView&, const ui::IndexPath& indexPath) {
    // An index outside the list gives null instead of reading past the end.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows_.size()) return nullptr;
    return rows_[static_cast<std::size_t>(indexPath.row)];
}

void ChoiceRecordTimeViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell,
                                                     const ui::IndexPath& indexPath) {
    if (indexPath.row != 2) return;
    auto* custom = dynamic_cast<DateRecodeCell*>(&cell);
    if (!custom) return;
    auto& picker = custom->datePicker();
    // This runs at each display and again on selection; without the clearing, dateChange would be
    // registered once more every time.
    picker->removeAllActions();
    picker->addTarget(this, &ChoiceRecordTimeViewController::dateChange, ui::ControlEvent::ValueChanged);
    custom->delegate = weakFrom(this);
    auto label = customLabel.lock();
    if (label && !label->text().empty()) {
        // A text that is no day leaves the picker where it is.
        if (auto day = dateFormatter_->parse(label->text())) picker->setDate(*day);
    }
}

void ChoiceRecordTimeViewController::answer(std::int64_t kind, const std::string& value) {
    // The pop can release the page while this method is still running.
    auto keep = shared_from_this();
    // The delegate is told before the pop, while the page is still on the stack.
    if (auto delegate = timeDelegate.lock()) delegate->timeSelect(kind, value);
    if (auto nav = navigationController()) nav->popViewController(true);
}

void ChoiceRecordTimeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, false);
    auto text = [](const std::weak_ptr<ui::Label>& label) {
        auto l = label.lock();
        return l ? l->text() : std::string();
    };
    if (indexPath.row == 0) {
        // With nobody to answer, the tap is ignored and the page stays open.
        if (!timeDelegate.lock()) return;
        answer(photoTime.empty() ? kTimeCurrent : kTimeShooting, text(shootingTimeLabel));
    } else if (indexPath.row == 1) {
        if (!timeDelegate.lock()) return;
        answer(kTimeCurrent, text(currentDateLabel));
    } else {
        if (selectTime.empty())
            if (auto label = customLabel.lock()) label->setText(dateFormatter_->format(fnd::Date::now()));
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows_.size()) {
            auto cell =
                rows_[std::min<std::size_t>(static_cast<std::size_t>(indexPath.row), rows_.size() - 1)];
            // The picker opens at the row's day.
            willDisplayCell(table, *cell, indexPath);
            // Makes the cell's input view, the date picker, appear; the answer waits for the done
            // button.
            cell->becomeFirstResponder();
        }
    }
}

void ChoiceRecordTimeViewController::dateChange(ui::Control& sender) {
    auto* picker = dynamic_cast<ui::DatePicker*>(&sender);
    if (!picker) return;
    // The label takes the day in the same pattern that is parsed back when the row is displayed
    // again, for example 2024-03-05.
    if (auto label = customLabel.lock()) label->setText(dateFormatter_->format(picker->date()));
}

void ChoiceRecordTimeViewController::doneButtonAction() {
    auto keep = shared_from_this();
    // Editing ends before the page is popped, so the picker does not stay up over the previous
    // screen.
    if (auto table = tableView()) table->endEditing(true);
    auto label = customLabel.lock();
    // Sends what the label shows, so a member who never moved the picker still gets the day on the
    // row.
    if (auto delegate = timeDelegate.lock())
        delegate->timeSelect(kTimeCustom, label ? label->text() : std::string());
    if (auto nav = navigationController()) nav->popViewController(true);
}
