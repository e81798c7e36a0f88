// The story search: a search bar in the navigation bar, the member's search history
// (newest first, kept per member in user defaults) and, after a search, the matching
// stories, in one table that switches between the two. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "foundation/NotificationCenter.h"
#include "ui/SearchBar.h"

inline constexpr const char* kSearchEmptyResultText = "什么都没找到";
inline constexpr std::int64_t kSearchEmptyLabelTag = 20000;

// The history in stored order, newest first; a text already held keeps its place.
[[nodiscard]] std::vector<std::string> historyAdding(std::vector<std::string> history,
                                                     const std::string& text);

class SearchStoryViewController : public BaseTableViewController,
                                  public ui::SearchBarDelegate,
                                  public ui::TableViewDataSource {
public:
    SearchStoryViewController() = default;
    std::string className() const override { return "SearchStoryViewController"; }

    std::shared_ptr<ui::SearchBar> searchBar;
    std::vector<std::string> storyListArray;
    std::string recommendStory;
    std::string RandomStoryID;

    void viewDidLoad() override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void modelDidFinishLoad(Model& model) override;
    void createEmptyPlace() override {}

    virtual void initTitleView();
    void viewWillAppear(bool animated) override;
    virtual void setSuspensionBtn();
    void viewWillDisappear(bool animated) override;
    virtual void clearDidTap();
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    virtual void clearTap();
    virtual void setEmptyPlaceView(const std::string& text);
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The history mode's table.
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    // The history rows' selection and header, through the history delegate.
    void didSelectHistoryRow(const ui::IndexPath& indexPath);
    double historyHeaderHeight() const { return storyListArray.empty() ? 0 : 28; }
    std::shared_ptr<ui::View> historyHeaderView();
    void lowerKeyboard();

private:
    void showHistory();
    void startSearch(const std::string& text);
    [[nodiscard]] std::optional<std::string> memberKey() const;
    void storeHistory();

    std::shared_ptr<ui::TableViewDelegate> historyDelegate_;
    fnd::ObserverToken keyboardToken_;
};
