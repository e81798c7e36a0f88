// The relation picker "与我小孩的关系": the relations the server offers, the current one
// checked, and "添加关系" for a relation of the member's own. A tap hands the relation
// choice ({"RelationId", "RelationName"}) back and closes the picker: after the server
// took it ("Center/Friend/setRelation") when `needRequest`, at once otherwise. Main
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/PageModel.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class RelationListModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};

class RelationListDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<RelationListModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class RelationListViewDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 44.0; }
    std::optional<double> heightForFooter(ui::TableView&, std::int64_t) override { return 1.0; }
};

class RelationListCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "RelationListCell"; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& subTitleLabel() const { return subTitleLabel_; }
    const std::shared_ptr<ui::ImageView>& checkImageIView() const { return checkImageIView_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::ImageView> checkImageIView_;
};

class RelationListViewController : public BaseTableViewController {
public:
    std::string className() const override { return "RelationListViewController"; }

    std::optional<ui::IndexPath> preSlectedIndexPath;
    std::optional<ui::IndexPath> currentSelectedIndexPath;
    std::optional<std::string> relationName;
    std::optional<std::string> fid;
    bool needRequest = false;
    void initWithClosure(std::function<void(const json::Value&)> closure) { myClosure_ = std::move(closure); }

    // Whether a send succeeded and the picker is on its way out.
    bool isLeaving() const { return leaving_; }

    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    virtual void addRealtionTap();
    virtual void relationHasAdd(const std::string& name);

private:
    void handBack(const json::Value& choice);
    std::function<void(const json::Value&)> myClosure_;
    bool leaving_ = false;
};

// The relation choice of a relation row: its "Id" and "Name" as texts.
[[nodiscard]] json::Value relationChoice(const json::Value& row);
