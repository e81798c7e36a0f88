// The settings of one child, the first screen of the storyboard "BabyHome": special care, pin to
// top and no push, loaded from the server when it opens and flipped one request at a time (the
// server flips; the screen mirrors it), the confirmations that keep special care and pin to top
// apart, and a row that opens the child's notices. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Reusable/APIError.h"
#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ui/Switch.h"
#include "ui/TableView.h"

inline constexpr const char* kBabyHomeStoryboard = "BabyHome";

class BabyHomeSettingViewController : public BaseStaticTableViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
public:
    static constexpr const char* kCareQuestion = "开启特别关心会取消置顶，确认开启吗？";
    static constexpr const char* kTopQuestion = "开启置顶会取消特别关心，确认开启吗？";
    static constexpr const char* kSelectedBabyKey = "currentSeelctedBabyId";

    BabyHomeSettingViewController();
    std::string className() const override { return "BabyHomeSettingViewController"; }

    // The storyboard's initial screen (the storyboard is registered on first use).
    static std::shared_ptr<BabyHomeSettingViewController> instantiate();
    static void registerStoryboard();

    std::shared_ptr<ui::Switch> careSwitch() const { return careSwitch_; }
    std::shared_ptr<ui::Switch> topSwitch() const { return topSwitch_; }
    std::shared_ptr<ui::Switch> noPushSwitch() const { return noPushSwitch_; }
    std::int64_t babyid = 0;
    std::string careIndex, topIndex, noPushIndex;

    void viewDidLoad() override;
    void refresh() override;
    virtual void changeCareSwitchClick();
    virtual void changeTopSwitchClick();
    virtual void requestForSwitchState();
    virtual void setCareState();
    virtual void setTopState();
    virtual void setNopushState();

    std::int64_t numberOfSections(ui::TableView& table) override;
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> viewForFooter(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForFooter(ui::TableView& table, std::int64_t section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    void failureAlert(const APIError& error, std::shared_ptr<ui::Switch> toggle, const std::string* flag);
    std::shared_ptr<ui::TableViewCell> switchRow(const char* title, const char* id,
                                                 std::shared_ptr<ui::Switch>& toggle);
    std::shared_ptr<ui::Switch> careSwitch_, topSwitch_, noPushSwitch_;
    std::shared_ptr<ui::TableViewCell> noticeRow_, careRow_, topRow_, noPushRow_;
};
