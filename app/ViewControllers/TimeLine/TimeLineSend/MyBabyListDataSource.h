// The chooser of children's list pieces: the model that loads the member's child list,
// the data source that turns it into the sections "我的小孩" and "亲友的小孩" (filling the
// chooser's two row lists), and the delegate that sizes and draws the section headers.
// Main thread only.
#pragma once

#include <memory>

#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/PageModel.h"

class MyBabyListModel : public PageModel {
public:
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};

class MyBabyListDataSource : public BaseSectionTableViewDataSource {
public:
    using BaseSectionTableViewDataSource::BaseSectionTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<MyBabyListModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class MyBabyListTableDelegate : public BaseTableViewVarHeightDelegate {
public:
    using BaseTableViewVarHeightDelegate::BaseTableViewVarHeightDelegate;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForFooter(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
};
