// The home tab's first screen: the list of the member's and the relatives' children
// under the child-card header (covers, avatar carousel, text cards), the notice
// counts behind the reminder dot and the first tab's badge, the publish menu with
// its record shortcuts, the first-run guides, and a pull-to-refresh drawn in the
// title. The list answer feeds the rows, the header and the counts in one pass; the
// application delegate's counts refresh the same state through refreshNotice. The
// selected child survives reloads under "currentSeelctedBabyId". Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Picker/ImagePickerController.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "ViewControllers/Home/HomeRules.h"
#include "ViewControllers/Home/HomeTableHeaderView.h"
#include "ViewControllers/TimeLine/TimeLineSend/PublishMenu.h"
#include "ui/ActivityIndicator.h"
#include "ui/CarouselView.h"
#include "ui/CircleChart.h"
#include "ui/Label.h"

class HomeViewController : public BaseTableViewController,
                           public ui::CarouselDataSource,
                           public ImagePickerControllerDelegate,
                           public HomeTableHeaderViewDelegate {
public:
    static constexpr double kComposerDelay = 0.3;
    static constexpr double kGuidePickerDelay = 0.5;
    static constexpr std::int64_t kMaxPhotos = 20;

    HomeViewController();
    std::string className() const override { return "HomeViewController"; }

    // --- fields ----------------------------------------------------------------------
    const std::shared_ptr<HomeTableHeaderView>& tableHeaderView() const { return tableHeaderView_; }
    const std::shared_ptr<ui::View>& titleView() const { return titleView_; }
    const std::shared_ptr<ui::Label>& currentTitleLabel() const { return currentTitleLabel_; }
    const std::shared_ptr<ui::Label>& preOrNextTitleLabel() const { return preOrNextTitleLabel_; }
    const std::shared_ptr<ui::CircleChart>& loadCircleView() const { return loadCircleView_; }
    const std::shared_ptr<ui::ActivityIndicator>& loadingView() const { return loadingView_; }
    bool dragging = false;
    bool triggered = false;
    bool correctPosition = false;
    // Handing out the rows for change makes the title's cross-fade read them again.
    std::vector<json::Value>& attention() {
        ++attentionGeneration_;
        return attention_;
    }
    const std::vector<json::Value>& attention() const { return attention_; }
    home::NoticeTable& hashBaby() { return hashBaby_; }
    const home::NoticeTable& hashBaby() const { return hashBaby_; }
    std::string remindNum = "0";
    std::int64_t homeTabBarItemNum = 0;
    std::int64_t currentSeelctedIndex = 0;
    bool isViewDisappear = false;
    bool isInitTableViewWithOffsetZero = false;
    double alphaValue = 0;
    const std::shared_ptr<PublishMenu>& popMenu() const { return popMenu_; }
    bool showRightNavButtonGuidView = false;
    // A completed load asked for the first guide while the screen was covered.
    bool guideWaitsForAppearance = false;

    // --- notices (the application delegate's counts) ------------------------------------
    virtual void refreshNotice(const json::Value& counts);
    virtual void homeViewTabBarItemShowNewOrNum();
    virtual void refreshHomeTabBarItemNotice(std::int64_t count, bool isNew);

    // --- the screen --------------------------------------------------------------------
    virtual void initLoadingAndCircleChartView();
    virtual void initTitleView();
    virtual void reoadTitleViewData();
    virtual void initTableViewHeaderView();
    virtual void reoadTableHeaderViewData();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void registerCell() override;
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;

    // --- records and guides --------------------------------------------------------------
    virtual void addDidTap();
    virtual void goNoChildViewController();
    virtual void sendBabyFeed();
    virtual void sendFirst();
    virtual void sendRecord();
    virtual void tipDidTap();
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;
    virtual void refreshNoitceAfterChangeWithBabyId(const std::string& babyId, bool isIcarcouseViewClicked);
    virtual void removeGuidView();
    virtual void showPhotoRecordGuidView();
    // Shows the first guide when it is due and the home tab shows this screen with nothing
    // pushed over it or presented over the tabs; otherwise it is shown the next time the
    // screen appears (or after the next completed load).
    virtual void showHomePageGudiView();
    // The menu's choice; none is its invitation bar.
    virtual void publishMenuSelection(const MenuItemPtr& item);
    virtual void openPickerAfterGuide();

    // --- the selected child, the header and the carousel --------------------------------
    virtual void refreshTableHeaderView();
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    std::int64_t numberOfItems(ui::CarouselView& carousel) override;
    std::shared_ptr<ui::View> viewForItem(ui::CarouselView& carousel, std::int64_t index,
                                          std::shared_ptr<ui::View> reusing) override;
    virtual void carouselDidSelectItem(std::int64_t index);
    virtual void carouselCurrentItemChanged();
    virtual gfx::AffineTransform carouselItemTransform(double offset, const gfx::AffineTransform& base);
    void homeTableHeaderViewDidSelectIndex(HomeTableHeaderView& header, std::int64_t index) override;
    void cycleScrollViewDidScroll(HomeTableHeaderView& header, ui::Point offset) override;
    void cycleScrollViewDidEndScrolling(HomeTableHeaderView& header) override;
    void zanButtonAction() override;
    void homeTopViewTapAction() override;
    void addChildButtonAction() override;

    // A row's praise answer, for the child it was sent for: that child's list rows and
    // model items take the praised state and the answer's value.
    virtual void applyRowPraise(const std::string& babyId, const std::string& happiness);

    // The reminder button (the second left bar item's view), once the view has loaded.
    std::shared_ptr<ui::View> reminderButton() const;

    // The current title label's text as the list's scrolling and the title refresh set it.
    void setCurrentTitleText(std::string text);

private:
    void presentPhotoPicker();
    void applyBarLooks(double alpha, bool firstAppearance);
    std::int64_t carouselIndex() const;
    // Which header row a title label last got from the strip's cross-fade, under which
    // generation of the rows: the strip moves many times per cover, and a label keeps its
    // name until the cross-fade reaches another child.
    struct TitleShown {
        std::size_t row = static_cast<std::size_t>(-1);
        std::uint64_t rowsGeneration = 0;
    };
    void showChildTitle(ui::Label& label, TitleShown& shown, std::size_t row);

    std::shared_ptr<HomeTableHeaderView> tableHeaderView_;
    std::shared_ptr<ui::View> titleView_;
    std::shared_ptr<ui::Label> currentTitleLabel_;
    std::shared_ptr<ui::Label> preOrNextTitleLabel_;
    std::shared_ptr<ui::CircleChart> loadCircleView_;
    std::shared_ptr<ui::ActivityIndicator> loadingView_;
    std::vector<json::Value> attention_;
    std::uint64_t attentionGeneration_ = 1;
    TitleShown currentTitleShown_, otherTitleShown_;
    home::NoticeTable hashBaby_;
    std::shared_ptr<PublishMenu> popMenu_;
    bool reloadingHeader_ = false;
    // The child the moving strip has reached, stored once the strip rests.
    std::optional<std::string> pendingSelection_;
};
