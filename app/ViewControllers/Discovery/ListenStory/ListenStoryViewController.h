// The children's story library ("听故事"): a search row, the category bar and the
// stories of the index or of one category, two to a row, with the shared floating
// play button over the window. A tap on a story opens it in the shared player.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryDataSource.h"
#include "graphics/Color.h"
#include "ui/Label.h"

inline constexpr const char* kListenStoryTitle = "听故事";
inline constexpr const char* kStorySearchPrompt = "搜索你想听的故事";
inline constexpr const char* kStoryCategoryEmptyText = "当前分类下还没有故事";

class ListenStoryViewController : public BaseTableViewController {
public:
    ListenStoryViewController() = default;
    std::string className() const override { return "ListenStoryViewController"; }

    bool isStoryCate = false;
    std::vector<json::Value> storyItems;
    std::string recommend;
    std::vector<gfx::Color> colorArray;
    std::vector<std::string> titleArray;
    std::shared_ptr<ListenStoryHeadView> header;
    std::shared_ptr<ui::Label> recommendLable;
    bool isFirst = true;
    bool isFresh = true;
    std::shared_ptr<PlaceholderView> loadingView;
    std::shared_ptr<PlaceholderView> errorPlaceView;
    std::shared_ptr<ui::View> bgView;
    bool isDiscoverVC = false;

    virtual void backDidTap();
    virtual void setSuspensionBtn();
    virtual void setTableViewScrollview();
    virtual void setHeader();
    virtual void gesterTap();
    [[nodiscard]] virtual std::string setRandomPalyStory();
    virtual void goStoryPlayPage(const std::string& storyId);
    virtual void createEmptyView();
    virtual void createErrorPlaceView();
    virtual void createBgView();

    void refresh() override;
    bool needLoadMore() override { return true; }
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    void createLoadingPlace() override;
    void createEmptyPlace() override;
    // The list's error shows only in the cover (`createErrorPlaceView`): the base screen's own
    // error view is never made, so one state shows at a time.
    void createErrorPlace() override {}
    std::string titleForLoading() override { return kPlaceholderLoadingTitle; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};
