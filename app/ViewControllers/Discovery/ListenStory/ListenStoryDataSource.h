// What the story index plugs into the list framework: the data source that picks
// the index or the category model and pairs the loaded stories two to a row, the
// table delegate that draws the category bar in the section header and switches the
// list to a category, and the plain view class of the search row. The screen is held
// weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Reusable/Base/HZSigmentView.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/BaseTableViewDelegate.h"

class ListenStoryViewController;

// Rows of two stories: {"cellClass": "ListenStoryCell", "dataInfo": [story, story?]}.
[[nodiscard]] std::vector<json::Value> pairStoryRows(const std::vector<json::Value>& stories);

class ListenStoryDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;

    std::shared_ptr<Model> createModel() override;
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
};

class ListenStoryDelegate : public BaseTableViewDelegate,
                            public HZSigmentViewDelegate,
                            public std::enable_shared_from_this<ListenStoryDelegate> {
public:
    using BaseTableViewDelegate::BaseTableViewDelegate;

    std::shared_ptr<HZSigmentView> sigmentView;
    std::int64_t selectIndex = 1;

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, std::int64_t section) override;
    void segmentDidSelectColumnIndex(HZSigmentView& segment, std::int64_t index) override;

    // (screenWidth - 32) * 0.5 * 0.5625 + 10 + 31.
    [[nodiscard]] static double storyRowHeight(double screenWidth);

private:
    std::shared_ptr<ListenStoryViewController> screen() const;
};

// The search row's view class; its content comes from the nib "ListenStoryHeadView".
class ListenStoryHeadView : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "ListenStoryHeadView"; }
};

// Registers the nib "ListenStoryHeadView": a white search field with the label tagged 1001.
void registerListenStoryHeadViewNib();
