// "可能认识的亲友": the people the server proposes, page by page; a tap opens the person's
// relative's page in its invitation mode, and an invitation sent from there turns that
// person's row to the waiting label at once. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"

class FriendlyRecommendViewModel : public PageModel {
public:
    bool isFinished(const ApiResult& result) override;
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};

class FriendlyRecommendViewDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<FriendlyRecommendViewModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class FriendlyRecommendViewViewController : public BaseTableViewController {
public:
    FriendlyRecommendViewViewController() = default;
    std::string className() const override { return "FriendlyRecommendViewViewController"; }

    const std::optional<ui::IndexPath>& currentSelectedIndexPath() const { return currentSelectedIndexPath_; }
    void setCurrentSelectedIndexPath(std::optional<ui::IndexPath> p) {
        currentSelectedIndexPath_ = std::move(p);
    }
    // The relative's page's answer for the person tapped last.
    virtual void typeHasChange(const std::string& type);

    void viewDidLoad() override;
    void registerCell() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    bool needLoadMore() override { return true; }
    std::string emptyTitleString() override { return "没有发现"; }

private:
    // The answer for the person the page was opened for (captured at the tap).
    void typeHasChangeFor(const std::string& userId, const std::string& type);
    std::optional<ui::IndexPath> currentSelectedIndexPath_;
};
