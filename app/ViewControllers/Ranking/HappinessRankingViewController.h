// The ranking tab: children ranked by happiness value for a day, a week, a month or
// all time. The navigation bar's title is the period chooser, whose list drops down
// over a dimmed screen from the application window; a button opens the help page;
// the first ranking that arrives while the tab is in front shows a one-time guide.
// Reloads on every period choice, on "REFRESH_HAPPINSESS_VC", on each appearance
// while the last answer had children and by pull-to-refresh. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ViewControllers/Ranking/HappinessRankingCell.h"
#include "ViewControllers/Ranking/HappinessRankingScreen.h"
#include "foundation/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

inline constexpr const char* kHappinessGuideShownKey = "happinessVieShowGuidView";
inline constexpr const char* kHappinessTypeKey = "happnessType";

class HappinessRankingViewController : public HappinessRankingScreen,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    static constexpr double kPeriodRowHeight = 50;
    static constexpr double kListAnimationDuration = 0.35;
    static constexpr double kHelpPushDelayWithList = 0.5;

    HappinessRankingViewController();
    std::string className() const override { return "HappinessRankingViewController"; }

    // --- fields ------------------------------------------------------------------------
    const std::shared_ptr<ui::TableView>& topListTableView() const { return topListTableView_; }
    const std::array<std::string, 4>& topListDataArray() const { return topListDataArray_; }
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::View>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Button>& topBtn() const { return topBtn_; }
    const std::shared_ptr<ui::ImageView>& topArrowImageView() const { return topArrowImageView_; }
    bool topListTableViewIsShow() const { return topListTableViewIsShow_; }
    std::size_t currentSelectedIndex() const { return currentSelectedIndex_; }
    bool canPushToRulePage() const { return canPushToRulePage_; }

    // --- operations ----------------------------------------------------------------------
    virtual void initTitleView();
    virtual void topTitleVieTapAction();
    virtual void resetTitleViewFrame(const std::string& title);
    virtual void animationTopListTableVie(bool isShown);
    virtual void initTopListTableView();
    virtual void maskviewTapAction();
    void viewWillAppear(bool animated) override;
    void addHappinessAction() override;
    virtual void refreshViewDidTapTabBar();
    // Adopts the period stored under "happnessType"; false (and the key removed, the
    // period kept) when it is not one of "1" to "4".
    virtual bool refreshParamDataWithPush();
    virtual void removeGuidView();

    // The period list's table.
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void viewDidLoad() override;
    void modelDidFinishLoad(Model& model) override;

    // The guide picture for a device model name or machine identifier.
    [[nodiscard]] static std::string guideImageForDevice(std::string_view model);

protected:
    RankingAvatarRule avatarRule() const override { return RankingAvatarRule::CacheFirst; }

private:
    std::shared_ptr<ui::TableView> topListTableView_;
    std::array<std::string, 4> topListDataArray_{"每日", "每周", "每月", "总榜"};
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::Button> topBtn_;
    std::shared_ptr<ui::ImageView> topArrowImageView_;
    bool topListTableViewIsShow_ = false;
    std::size_t currentSelectedIndex_ = 0;
    bool canPushToRulePage_ = true;
    fnd::ObserverToken tabTapObserver_;
};
