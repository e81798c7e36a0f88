// The reminders list "消息": the tasks the server suggests to the member, each opening
// the screen where it is done (RemindDispatch decides which), and "清空" to delete them
// all after a confirmation. Also the screen of the route "remind". Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/User/ClearableListViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class RemindModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
    bool isFinished(const ApiResult& result) override;
};

class RemindDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<RemindModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class MessageCell : public BaseTableViewCell {
public:
    std::string className() const override { return "MessageCell"; }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> contentLable() const { return contentLable_.lock(); }
    std::shared_ptr<ui::Label> timeLable() const { return timeLable_.lock(); }
    std::shared_ptr<ui::ImageView> iconImageView() const { return iconImageView_.lock(); }

    void awakeFromNib() override;
    void setInfo() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    ui::Size sizeThatFits(ui::Size size) const override;

private:
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> contentLable_;
    std::weak_ptr<ui::Label> timeLable_;
    std::weak_ptr<ui::ImageView> iconImageView_;
};

class RemindViewController : public ClearableListViewController {
public:
    RemindViewController() : info(json::Value::object()) {}
    std::string className() const override { return "RemindViewController"; }

    // The row last tapped.
    json::Value info;

    void viewDidLoad() override;
    void registerCell() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void clearDidTap() override;
};

void registerMessageCellNib();
