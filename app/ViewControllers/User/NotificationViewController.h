// The push-notification preferences "新消息通知": whether the system lets the app show
// notifications (from the system's settings, read at each drawing), and one switch per
// kind of notification that the server sends, read from the server when the screen
// opens and changed there one kind at a time as a switch is flipped. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "ui/Label.h"
#include "ui/Switch.h"

inline constexpr const char* kNotificationExplanation =
    "如果你要关闭或开启Dalmeno的新消息通知，请在iPhone的“设置”-“通知”功能中，找到应用程序“Dalmeno”更改。";

class notifitionModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};

class NotificationDataSource : public BaseSectionTableViewDataSource {
public:
    using BaseSectionTableViewDataSource::BaseSectionTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<notifitionModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class NotificationDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
};

class NotificationStateCell : public BaseTableViewCell {
public:
    std::string className() const override { return "NotificationStateCell"; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> nameLable() const { return nameLable_.lock(); }
    void setInfo() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

private:
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> nameLable_;
};

class NotificationCell : public BaseTableViewCell {
public:
    std::string className() const override { return "NotificationCell"; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Switch> notifitionSwitch() const { return notifitionSwitch_.lock(); }
    void setInfo() override;
    // The switch's value-changed action.
    virtual void switchClick();
    // Sends the kind's new state ("1" on, "0" off).
    virtual void changeSwitchState(const std::string& kindId, const std::string& state);
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

private:
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Switch> notifitionSwitch_;
};

class NotificationViewController : public BaseTableViewController {
public:
    std::string className() const override { return "NotificationViewController"; }

    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;

    // A kind's change that the server accepted: the rows the data source keeps follow it,
    // so a cell drawn again later shows the member's choice.
    void kindDidChange(const std::string& kindId, const std::string& state);
    // Each flip of a kind gets the next number; only the latest flip of a kind moves its
    // switch when its answer comes.
    std::uint64_t beginFlip(const std::string& kindId);
    bool isLatestFlip(const std::string& kindId, std::uint64_t flip) const;

private:
    std::map<std::string, std::uint64_t> flips_;
    std::uint64_t nextFlip_ = 0;
};

// Registers the nibs "NotificationCell" and "NotificationStateCell".
void registerNotificationNibs();
// True when the system lets the application show notifications of any type.
bool applicationNotificationsAllowed();
