// What the ranking tab and the dated ranking share: the leading child's header
// (installed, filled and answered once for both, with each screen's avatar rule),
// the two row cells, opening a child's page from a row, the help page, the table's
// look and its two layouts (content, empty). Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "ViewControllers/Ranking/HappinessItemTitleView.h"
#include "ViewControllers/Ranking/HappinessRankingCell.h"
#include "ViewControllers/Ranking/HappinessRankingModel.h"

inline constexpr const char* kRankingHelpPath = "/help/happiness.html";
inline constexpr const char* kRankingHelpTitle = "成长值";

// How the header's avatar is set: the tab's looks in the image cache first and
// falls back to the cover placeholder, the dated ranking loads at once over "header70x70".
enum class RankingAvatarRule { CacheFirst, LoadDirectly };

class HappinessRankingScreen : public BaseTableViewController, public RankingEmptyActions {
public:
    const std::optional<json::Value>& topInfo() const { return topInfo_; }
    const std::shared_ptr<HappinessItemTitleView>& topItemView() const { return topItemView_; }
    void setTopItemView(std::shared_ptr<HappinessItemTitleView> view) { topItemView_ = std::move(view); }

    // Installs the header when there is none, then fills it.
    virtual void initTopItmeView();
    virtual void refreshTopItemView();
    // The header's tap: the leading child's page, for a whole-number "BabyId" only.
    virtual void changeUserCover();
    virtual void addHappinessAction() = 0;
    // The empty row's buttons: the add-a-child form (in-app entry) and the invitation hub.
    void addBabyAction() override;
    void inviteFriendAction() override;

    void registerCell() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;

    // The help page on happiness values, on the mobile web site of the settings.
    [[nodiscard]] static std::shared_ptr<ui::ViewController> makeHelpPage();
    // Opens "babyHome/<id>" when `babyId` reads as a whole number; false otherwise.
    static bool openBabyHome(const json::Value& babyId);

protected:
    virtual RankingAvatarRule avatarRule() const = 0;
    // The help button, the background, the table without separators or indicators.
    void setUpRankingLook();
    // The model as a ranking model (none for another model).
    std::shared_ptr<HappinessRankingModel> rankingModel() const;
    [[nodiscard]] bool answerIsEmpty() const;
    // No header, one row filling the screen under the bar, no scrolling.
    void showEmptyLayout();
    // The header from the model's "Info", scrolling on, the table `tableHeight` high.
    void showContentLayout(double tableHeight);

    std::optional<json::Value> topInfo_;
    std::shared_ptr<HappinessItemTitleView> topItemView_;
};

// The nibs and row classes of both ranking screens.
void registerRankingNibs();
