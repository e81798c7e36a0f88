// The record time chooser: the photos' day, today, or a day of the member's own choice
// in a date picker, answered once through RecordTimeDelegate before the page steps back.
// Its three rows are laid out by the "TimeLine" storyboard's builder. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "foundation/DateFormatter.h"
#include "ui/DatePicker.h"
#include "ui/Form.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextInput.h"
#include "ui/ViewController.h"

class DateRecodeCellDelegate {
public:
    virtual ~DateRecodeCellDelegate() = default;
    virtual void doneButtonAction() = 0;
};

// The custom-day row: while it is the first responder a date picker with a titled bar
// takes the keyboard's place.
class DateRecodeCell : public ui::TableViewCell, public ui::InputViewProvider {
public:
    std::string className() const override { return "DateRecodeCell"; }
    const std::shared_ptr<ui::DatePicker>& datePicker();
    void setDatePicker(std::shared_ptr<ui::DatePicker> picker) { datePicker_ = std::move(picker); }
    std::weak_ptr<DateRecodeCellDelegate> delegate;

    void awakeFromNib() override;
    std::shared_ptr<ui::View> inputView() const override;
    // Built anew at each read.
    std::shared_ptr<ui::View> inputAccessoryView() const override;
    virtual void doneDidTap();
    bool canBecomeFirstResponder() const override { return true; }

private:
    mutable std::shared_ptr<ui::DatePicker> datePicker_;
};

class ChoiceRecordTimeViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public DateRecodeCellDelegate {
public:
    ChoiceRecordTimeViewController();
    std::string className() const override { return "ChoiceRecordTimeViewController"; }

    std::weak_ptr<RecordTimeDelegate> timeDelegate;
    std::weak_ptr<ui::Label> shootingTimeLabel;
    std::weak_ptr<ui::Label> currentDateLabel;
    std::weak_ptr<ui::Label> customLabel;
    std::weak_ptr<ui::ImageView> shootingTimeSelectedImageView;
    std::weak_ptr<ui::ImageView> currentDateSelectedImageView;
    std::weak_ptr<ui::ImageView> customSelectedImageView;
    std::string selectCustomTime;
    std::string photoTime;
    std::string selectTime;
    std::int64_t timeType = 0;
    const std::shared_ptr<fnd::DateFormatter>& dateFormatter() const { return dateFormatter_; }

    void loadView() override;
    void viewDidLoad() override;
    void willDisplayCell(ui::TableView& table, ui::TableViewCell& cell,
                         const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    virtual void dateChange(ui::Control& sender);
    void doneButtonAction() override;

    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::shared_ptr<ui::TableView> tableView() const;

private:
    void answer(std::int64_t kind, const std::string& value);
    std::shared_ptr<fnd::DateFormatter> dateFormatter_;
    std::vector<std::shared_ptr<ui::TableViewCell>> rows_;
};
