// The story search's result list: one page of matching stories ("Center/Story/searchStory"
// with "str"), its rows drawn by SearchStoryCell with the search text coloured in the
// titles. Main thread only.
#pragma once

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"
#include "Reusable/ModelController/PageModel.h"
#include "graphics/AttributedString.h"
#include "ui/Label.h"

class SearchStoryViewModel : public PageModel {
public:
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};

class SearchStoryViewDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<SearchStoryViewModel>(); }
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class SearchStoryViewDelegate : public BaseTableViewDelegate {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 44.0; }
    std::optional<double> heightForFooter(ui::TableView&, std::int64_t) override { return 1.0; }
};

class SearchStoryCell : public BaseTableViewCell {
public:
    SearchStoryCell();
    std::string className() const override { return "SearchStoryCell"; }
    std::shared_ptr<ui::Label> countLable;
    std::shared_ptr<ui::Label> titleLabel;
    void setInfo() override;
    using BaseTableViewCell::setInfo;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 44; }

protected:
    void setUp() override;
};

// The title with the first exact occurrence of `search` in colour ff8900.
[[nodiscard]] gfx::AttributedString searchTitle(const std::string& title, const std::string& search);
