/*
 * Runs the home screen: a list of children under a header whose carousel, cover strip and text
 * card show one child at a time. A finished load fills attention_, the rows the header reads, and
 * hashBaby_, the counts by child; the badges, header, title and selection are then redrawn from
 * them. The chosen child is kept by id in the user defaults and turned back into an index at each
 * header refresh. The publish button opens a menu leading to the photo picker or a composer, and
 * the first-run guides walk through the same steps. Closures that act on the screen hold it weakly
 * and do nothing once it is gone.
 */
#include "ViewControllers/Home/HomeViewController.h"

#include <cmath>

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/Base/GuideOverlay.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UINavigationBar+Overlay.h"
#include "Reusable/Base/UITabBar+redBadge.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "ViewControllers/Home/HomeCell.h"
#include "ViewControllers/Home/HomeDataSource.h"
#include "ViewControllers/Home/HomeModel.h"
#include "ViewControllers/Home/HomeViewDelegate.h"
#include "ViewControllers/Invitation/InvitationRegistration.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/Appearance.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Hud.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"
#include "ui/TabBarController.h"
#include "ui/ViewBadge.h"
#include "ui/Window.h"

namespace {

constexpr const char* kTitleFont = "HelveticaNeue-light";
// viewForItem finds the parts of a recycled carousel card by these tags.
constexpr int kAvatarTag = 100, kGenderTag = 101, kMarkTag = 102;
// The guides dim the window as their artwork did: the publish guide a little more than the menu's.
constexpr double kGuideDim = 0.72, kMenuGuideDim = 0.6;

// Null covers no source, no model and a model of another type, so callers need a single check.
std::shared_ptr<HomeModel> homeModelOf(const std::shared_ptr<BaseTableViewDataSource>& source) {
    return source ? std::dynamic_pointer_cast<HomeModel>(source->model()) : nullptr;
}

// Both title labels come from here with the same frame, so they lie exactly on each other and only
// their alphas decide which name is read.
std::shared_ptr<ui::Label> makeTitleLabel(double alpha) {
    auto label = ui::make<ui::Label>(ui::Rect{20, 0, 200, 33});
    label->setAlpha(alpha);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::named(kTitleFont, 18));
    label->setTextColor(ui::Color::white());
    return label;
}

std::string babyIdOf(const json::Value& row) {
    return json::getString(home::member(row, "BabyId"));
}

// A null id and an empty one both count as none. Callers test this before they build a "babyHome/"
// route or send a praise, which would otherwise name no child.
bool hasBabyId(const json::Value& row) {
    const json::Value id = home::member(row, "BabyId");
    return !id.is_null() && !json::getString(id).empty();
}

}  // namespace

HomeViewController::HomeViewController() = default;

// --- notices ---------------------------------------------------------------------------

void HomeViewController::refreshNotice(const json::Value& counts) {
    const json::Value remind = home::member(home::member(counts, "Remind"), "Num");
    remindNum = json::getString(remind);
    const json::Value baby = home::member(counts, "Baby");
    // A total that is no whole number counts as none; the rest of the answer still applies.
    homeTabBarItemNum = home::wholeNumber(home::member(baby, "Num")).value_or(0);
    // While the table of counts is empty, only the two totals above are kept; the badges and the
    // header are left to the next load.
    if (hashBaby_.empty()) return;
    hashBaby_ = home::noticeTable(home::member(baby, "List"));
    if (home::wholeNumber(remind).value_or(0) >= 1) {
        if (auto button = reminderButton()) {
            ui::showBadgeDot(*button);
            ui::setBadgeOffset(*button, {-3, 3});
        }
    }
    homeViewTabBarItemShowNewOrNum();
    if (!attention_.empty()) {
        // Reloading the header can lose the carousel's place, so refreshTableHeaderView comes last
        // and scrolls back to the stored child.
        initTableViewHeaderView();
        initTitleView();
        refreshTableHeaderView();
    }
    if (auto source = dataSource()) source->tableViewWithDidLoadModel(*tableView());
    tableView()->reloadData();
}

void HomeViewController::homeViewTabBarItemShowNewOrNum() {
    // A total of one or more goes out as a count, with no dot asked for. Only when there is no
    // total does the table by child decide whether the tab gets a dot.
    if (homeTabBarItemNum >= 1) {
        refreshHomeTabBarItemNotice(homeTabBarItemNum, false);
        return;
    }
    const auto badge = home::homeTabBadge(homeTabBarItemNum, hashBaby_);
    refreshHomeTabBarItemNotice(0, badge.dot);
}

void HomeViewController::refreshHomeTabBarItemNotice(std::int64_t count, bool isNew) {
    auto app = AppDelegate::shared();
    auto tabs = app ? app->tabBarController : nullptr;
    if (!tabs || tabs->viewControllers().empty()) return;
    const auto badge = home::tabBadgeFor(count, isNew);
    // Text and dot exclude each other on the tab: this branch takes the dot away before it writes
    // the text, and the code below removes the text before it settles the dot.
    if (badge.text) {
        hideBadgeOnItemIndex(*tabs->tabBar(), 0);
        tabs->setBadgeValue(0, badge.text);
        return;
    }
    tabs->setBadgeValue(0, std::nullopt);
    if (badge.dot)
        showBadgeOnItemIndex(*tabs->tabBar(), 0);
    else
        hideBadgeOnItemIndex(*tabs->tabBar(), 0);
}

std::shared_ptr<ui::View> HomeViewController::reminderButton() const {
    // The button is found by position, as the second left item. Adding or removing left items in
    // viewDidLoad therefore moves the badge to another view or loses it. The const_cast is there
    // because navigationItem() is not const; nothing is changed through it.
    const auto& items = const_cast<HomeViewController*>(this)->navigationItem().leftBarButtonItems;
    if (items.size() < 2 || !items[1]) return nullptr;
    return items[1]->customView;
}

// --- the screen --------------------------------------------------------------------------

void HomeViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto table = tableView();
    auto frame = table->frame();
    // Starts the table 64 points higher and makes it 79 taller, so its bottom edge ends 15 points
    // lower: a table at y 0 and 600 high becomes 679 high from -64 and ends at 615.
    // initTableViewHeaderView replaces this frame if the table is not pulled down when the header
    // is made.
    frame.origin.y = -64;
    frame.size.height += 79;
    table->setFrame(frame);
    table->setAccessibilityIdentifier("home.list");
    // A short list must still follow a pull: the header stretches and the title's circle fills.
    table->setAlwaysBounceVertical(true);
    // The spring back after a pull passes through its offsets, so a release past the
    // threshold is seen.
    table->setTravelsOnClock(true);
    table->setTableFooterView(ui::make<ui::View>(ui::Rect{}));

    // The bar items belong to this screen's own navigation item, so a strong capture in their
    // handlers would keep the screen alive for good.
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(shared_from_this());
    ToolUntil::setBarButtonItem(
        true, gfx::Image::named("news"), weak,
        [weak] {
            if (auto self = weak.lock()) self->tipDidTap();
        },
        ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
    ToolUntil::setBarButtonItem(
        false, gfx::Image::named("operating"), weak,
        [weak] {
            if (auto self = weak.lock()) self->addDidTap();
        },
        ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
    // Has to follow the setBarButtonItem calls, as reminderButton() reads the items they install.
    if (auto b = reminderButton()) {
        b->setAccessibilityIdentifier("home.remind");
        // The unread reminders' dot, named apart from the other badges.
        ui::badge(*b)->setAccessibilityIdentifier("home.remind.badge");
    }
    // The publish button is taken as the last right item, the same rule showHomePageGudiView uses
    // to find what it rings.
    if (!navigationItem().rightBarButtonItems.empty() &&
        navigationItem().rightBarButtonItems.back()->customView)
        navigationItem().rightBarButtonItems.back()->customView->setAccessibilityIdentifier("home.publish");
    applyBarLooks(0, true);

    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    setDataSource(std::make_shared<HomeDataSource>(self));
}

void HomeViewController::applyBarLooks(double alpha, bool firstAppearance) {
    auto nav = navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->translucent = true;
    // The first look ignores alpha: the bar is nearly clear with white items. viewWillAppear asks
    // for it as long as there is no header.
    if (firstAppearance) {
        // This tint is shared by the whole app, not just this bar; viewWillDisappear gives it
        // another value when the screen leaves.
        ui::Appearance::shared().barButtonItem.tintColor = ui::Color::white();
        overlay_setBackgroundColor(*bar, ui::Color::rgba(1, 1, 1, 0.01), "bannerShow");
        bar->shadowImage = gfx::Image::filled(ui::Color::clear(), {1, 1});
        bar->setTintColor(ui::Color::white());
        nav->interactivePopGestureEnabled = false;
        return;
    }
    // The value runs against alpha: 0 gives 1, 0.25 gives 0.75 and 1 gives 0. The white of the
    // items therefore goes down as the bar's white background comes up.
    const double v = static_cast<double>((255.0f - static_cast<float>(alpha) * 255.0f) / 255.0f);
    bar->setTintColor(ui::Color::white(v));
    overlay_setBackgroundColor(*bar, ui::Color::rgba(1, 1, 1, alpha));
    if (auto image = bgImagView(*bar)) image->setAlpha(1 - alpha);
    overlay_resetShadowColor(*bar);
    bar->shadowImage = gfx::Image::filled(ui::Color::clear(), {1, 1});
    // The status bar switches only past the middle: an alpha of exactly 0.5 still has the light
    // style.
    ui::Application::shared().setStatusBarStyle(
        alpha > 0.5 ? ui::StatusBarStyle::Default : ui::StatusBarStyle::LightContent, false);
}

void HomeViewController::viewWillAppear(bool animated) {
    BaseTableViewController::viewWillAppear(animated);
    isViewDisappear = false;
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    // No header means no load has finished yet, so there is no scroll-dependent look to restore
    // and no refresh to ask for. The stored child is dropped as well, so the load that makes the
    // header does not start from an old choice.
    if (!tableHeaderView_) {
        applyBarLooks(0, true);
        userDefaults().remove(home::kSelectedBabyKey);
        return;
    }
    // alphaValue still holds the look the bar had when the screen was left, as viewWillDisappear
    // painted the bar opaque without changing it, except after a pull.
    applyBarLooks(alphaValue, false);
    refresh();
}

void HomeViewController::viewDidAppear(bool animated) {
    BaseTableViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->navigationBar()->translucent = true;
    // A guide that was asked for while another page lay on top is tried again here. viewWillAppear
    // has already cleared isViewDisappear, which would otherwise put it off once more.
    if (guideWaitsForAppearance) showHomePageGudiView();
}

void HomeViewController::viewWillDisappear(bool animated) {
    BaseTableViewController::viewWillDisappear(animated);
    isViewDisappear = true;
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default, false);
    if (auto nav = navigationController()) {
        // The navigation controller's pages share this bar, so the next one must not inherit the
        // clear look: it gets an opaque white background, black items and a shadow line.
        auto bar = nav->navigationBar();
        bar->setTintColor(ui::Color::black());
        overlay_setBackgroundColor(*bar, ui::Color::rgba(1, 1, 1, 1));
        if (auto image = bgImagView(*bar)) image->setAlpha(0);
        bar->shadowImage = nullptr;
        overlay_setShadowColor(*bar, ui::Color::fromHex("d9d9d9"));
    }
    ui::Appearance::shared().barButtonItem.tintColor = ui::Color::fromHex("FBBD00");
    // Leaving while the list is pulled below its top resets the look to clear for the return.
    // tableViewIfMade() is used so that leaving does not create a table.
    if (auto table = tableViewIfMade(); table && table->contentOffset().y < 0) alphaValue = 0;
}

void HomeViewController::registerCell() {
    // Nibs are registered under app-wide names, so another instance of this screen finds them
    // there and skips the registration.
    if (!ui::Nib::exists(kHomeCellClass)) registerHomeCells();
    if (!ui::Nib::exists(kHomeTopContentViewNib)) registerHomeTopContentViewNib();
    auto table = tableView();
    // One name serves as both nib name and reuse identifier. didSelectObject compares the
    // "cellClass" of a row with the same constant, so they have to change together.
    for (const char* name : {kHomeCellClass, kHomeEmptyCellClass, kHomeAddCellClass})
        table->registerNib(name, name);
}

std::shared_ptr<BaseTableViewDelegate> HomeViewController::createDelegate() {
    return std::make_shared<HomeViewDelegate>(weak_from_this());
}

void HomeViewController::initTitleView() {
    // The title is built once; later calls only refresh its text. The circle and the spinner are
    // added to titleView_, so it must exist before they are made.
    if (!titleView_) {
        titleView_ = ui::make<ui::View>(ui::Rect{0, 5.5, 240, 33});
        titleView_->setBackgroundColor(ui::Color::clear());
        titleView_->setAccessibilityIdentifier("home.title");
        preOrNextTitleLabel_ = makeTitleLabel(0);
        titleView_->addSubview(preOrNextTitleLabel_);
        currentTitleLabel_ = makeTitleLabel(1);
        currentTitleLabel_->setAccessibilityIdentifier("home.title.current");
        titleView_->addSubview(currentTitleLabel_);
        navigationItem().titleView = titleView_;
        initLoadingAndCircleChartView();
    }
    reoadTitleViewData();
}

void HomeViewController::initLoadingAndCircleChartView() {
    loadCircleView_ = ui::make<ui::CircleChart>(ui::Rect{0, 11, 15, 15}, 100, 0,
                                                ui::CircleChartDirection::Clockwise, false);
    loadCircleView_->setDisplayCountingLabel(false);
    loadCircleView_->setLineWidth(1);
    loadCircleView_->setBackgroundColor(ui::Color::clear());
    loadCircleView_->setStrokeColor(ui::Color::white());
    loadCircleView_->strokeChart();
    // Half a turn moves the point where the ring begins to fill to the opposite side.
    loadCircleView_->setTransform(gfx::AffineTransform::makeRotation(M_PI));
    loadCircleView_->setAccessibilityIdentifier("home.pull.circle");
    titleView_->addSubview(loadCircleView_);
    loadingView_ = ui::make<ui::ActivityIndicator>();
    loadingView_->setFrame({0, 13.5, 10, 10});
    loadingView_->setAccessibilityIdentifier("home.pull.spinner");
    titleView_->addSubview(loadingView_);
}

// Gives -1 unless the carousel's index names a row of attention_: with three rows, 0 to 2 pass and
// 3 becomes -1. The two can disagree between a change of the rows and the carousel's reload, so
// callers must test the result before indexing.
std::int64_t HomeViewController::carouselIndex() const {
    if (!tableHeaderView_) return -1;
    const auto i = tableHeaderView_->avatarCarousel()->currentItemIndex();
    return i >= 0 && static_cast<std::size_t>(i) < attention_.size() ? i : -1;
}

void HomeViewController::reoadTitleViewData() {
    if (!currentTitleLabel_) return;
    const double y = tableViewIfMade() ? tableViewIfMade()->contentOffset().y : 0;
    const auto index = carouselIndex();
    // The product name stands in when there is no child to name and also once the list has
    // scrolled the whole header out of view; with a header 300 high that is from an offset of 300
    // on.
    if (attention_.empty() || !tableHeaderView_ || y >= tableHeaderView_->frame().size.height || index < 0) {
        setCurrentTitleText(home::kProductName);
        return;
    }
    setCurrentTitleText(
        json::getString(home::member(attention_[static_cast<std::size_t>(index)], "BabyName")));
}

void HomeViewController::initTableViewHeaderView() {
    auto table = tableView();
    // Making and wiring the header happens once. Every call after that only hands over the current
    // rows and reloads.
    if (!tableHeaderView_) {
        const double W = screenWidth();
        tableHeaderView_ = makeHomeTableHeaderView({0, 0, W, home::headerHeight(W)});
        auto self = std::static_pointer_cast<HomeViewController>(shared_from_this());
        tableHeaderView_->setDelegate(std::weak_ptr<HomeTableHeaderViewDelegate>(self));
        auto carousel = tableHeaderView_->avatarCarousel();
        carousel->setDataSource(std::weak_ptr<ui::CarouselDataSource>(self));
        std::weak_ptr<HomeViewController> weak = self;
        // The carousel may ask for a transform after the screen has gone, and then gets the
        // identity so that it can still lay out its cards.
        carousel->itemTransform = [weak](double offset) {
            auto me = weak.lock();
            return me ? me->carouselItemTransform(offset, gfx::AffineTransform::identity())
                      : gfx::AffineTransform::identity();
        };
        carousel->onItemTapped = [weak](std::int64_t index) {
            if (auto me = weak.lock()) me->carouselDidSelectItem(index);
        };
        carousel->onCurrentItemIndexChanged = [weak](std::int64_t) {
            if (auto me = weak.lock()) me->carouselCurrentItemChanged();
        };
        table->setTableHeaderView(tableHeaderView_);
        // If the list is pulled down when the header arrives, the raised frame from viewDidLoad
        // stays and the offset is fixed at -63. Otherwise the table moves to y 0 with the screen's
        // height less 49, so 667 gives 618, and starts at offset 0. isInitTableViewWithOffsetZero
        // records which of the two layouts is in force.
        if (table->contentOffset().y < 0) {
            table->setContentOffset({0, -63}, false);
            isInitTableViewWithOffsetZero = false;
        } else {
            auto frame = table->frame();
            frame.origin.y = 0;
            frame.size.height = screenHeight() - 49;
            table->setFrame(frame);
            table->setContentOffset({0, 0}, false);
            isInitTableViewWithOffsetZero = true;
        }
    }
    // The rows must be handed over before the reload at the end, which draws from them.
    tableHeaderView_->setAttention(attention_);
    if (attention_.empty()) {
        if (table->contentOffset().y == 0) table->setContentOffset({0, 0.5}, false);
        tableHeaderView_->addChildButton()->setHidden(false);
    } else {
        tableHeaderView_->addChildButton()->setHidden(true);
    }
    reoadTableHeaderViewData();
}

void HomeViewController::reoadTableHeaderViewData() {
    if (!tableHeaderView_) return;
    // Reloading can make the carousel report a new current item. The flag makes
    // carouselCurrentItemChanged ignore such reports, which would otherwise overwrite the stored
    // child. It covers only what is reported before reloadData returns.
    reloadingHeader_ = true;
    tableHeaderView_->mainView()->reloadData();
    tableHeaderView_->avatarCarousel()->reloadData();
    reloadingHeader_ = false;
}

// --- records and guides ---------------------------------------------------------------------

void HomeViewController::addDidTap() {
    // The last argument is the number publishMenuSelection switches on, not a position: the three
    // entries carry 0, 2 and 4. The photo entry must stay first, because showPhotoRecordGuidView
    // asks for the frame of item 0.
    std::vector<MenuItemPtr> items{MenuItem::initWithTitle("照片", "photo01", 0),
                                   MenuItem::initWithTitle("第一次", "first01", 2),
                                   MenuItem::initWithTitle("身高体重", "record-growth01", 4)};
    auto app = AppDelegate::shared();
    auto tabs = app ? app->tabBarController : nullptr;
    // The menu goes over the tab controller's view, so it covers the tab bar too; without tabs it
    // falls back to this screen's own view.
    auto host = tabs ? tabs->view() : view();
    popMenu_ = ui::make<PublishMenu>(host->bounds(), std::move(items));
    popMenu_->setDiffView();
    popMenu_->perRowItemCount = 1;
    popMenu_->menuAnimationType = 0;
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(shared_from_this());
    popMenu_->didSelectedItemCompletion = [weak](const MenuItemPtr& item) {
        if (auto self = weak.lock()) self->publishMenuSelection(item);
    };
    // Closing the menu ends the guide chain: the guide over it, pointing at its photo entry,
    // goes with it.
    popMenu_->didCloseCompletion = [] {
        if (auto window = ToolUntil::window())
            if (auto guide = window->viewWithTag(guideViewTag)) guide->removeFromSuperview();
    };
    popMenu_->showMenuAtView(host);
}

void HomeViewController::publishMenuSelection(const MenuItemPtr& item) {
    auto keep = shared_from_this();
    // A selection without an item opens the family invitation page. It is handled before the child
    // check, so it works for a member with no children, while the numbered entries all need one.
    if (!item) {
        if (auto nav = navigationController())
            nav->pushViewController(makeInvitationFamilyViewController(), true);
        return;
    }
    // "No child" is what the list shows, not whether the counts name any child.
    auto model = homeModelOf(dataSource());
    if (!model || model->items().empty()) {
        ui::Router::shared().pushViewController(std::make_shared<NoChildViewController>(), true);
        return;
    }
    switch (item->index) {
        case 0:
            presentPhotoPicker();
            services::Analytics::shared()->event("Index_TakephotoBtn_Click");
            break;
        case 2:
            sendFirst();
            break;
        case 4:
            sendRecord();
            break;
        default:
            break;
    }
}

void HomeViewController::goNoChildViewController() {
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<NoChildViewController>(), true);
}

void HomeViewController::presentPhotoPicker() {
    // Each call makes a fresh picker with nothing selected, so an earlier choice is not carried
    // over. The menu, sendBabyFeed and the end of the guides all come through here, so they share
    // the same limits.
    auto picker = ImagePickerController::initWithMaxImagesCount(
        kMaxPhotos, std::weak_ptr<ImagePickerControllerDelegate>(
                        std::static_pointer_cast<HomeViewController>(shared_from_this())));
    picker->allowPickingOriginalPhoto = false;
    picker->setAllowPickingVideo(false);
    picker->setSelectedAssets({});
    present(picker, true);
}

void HomeViewController::sendBabyFeed() {
    presentPhotoPicker();
}

void HomeViewController::sendFirst() {
    composer::ComposerOpening opening;
    opening.entry = composer::ComposerEntry::HomeFirstRecord;
    if (auto nav = navigationController()) composer::openComposer(nav, opening);
}

void HomeViewController::sendRecord() {
    services::Analytics::shared()->event("Index_GrowBtn_Click");
    // The tap was already counted above, so the event is logged even when no composer can be made.
    auto [navigation, page] = composer::makeGrowthComposer();
    if (!page) {
        VLOG_WARN("the height-and-weight composer could not be made");
        return;
    }
    // The composer opens with the last chosen child already selected; if there is none, the
    // selection is left as the composer made it.
    if (auto last = composer::lastChosenChild()) page->selectBabys.push_back(*last);
    page->type = 0;
    present(navigation, true);
}

void HomeViewController::tipDidTap() {
    // remindNum is text, so it is wrapped to go through the same parser as the server's values;
    // empty or non-numeric text counts as 0. The count and the badge are cleared at the tap,
    // without waiting for the reminders page.
    if (home::wholeNumber(json::Value(remindNum)).value_or(0) >= 1) {
        remindNum = "0";
        if (auto button = reminderButton()) ui::clearBadge(*button);
    }
    ui::Router::shared().open("remind");
}

bool HomeViewController::imagePickerControllerDidFinishPickingPhotos(
    ImagePickerController& /*picker*/, const std::vector<gfx::ImagePtr>& /*photos*/,
    const std::vector<PickerAsset>& assets, bool /*isSelectOriginalPhoto*/) {
    composer::ComposerOpening opening;
    opening.entry = composer::ComposerEntry::HomePhotos;
    // The composer is given the picked assets; the images delivered with them are not used.
    opening.assets = assets;
    if (auto nav = navigationController()) composer::openComposer(nav, opening);
    return true;
}

void HomeViewController::refreshNoitceAfterChangeWithBabyId(const std::string& babyId,
                                                            bool isIcarcouseViewClicked) {
    // When this returns false nothing is redrawn. Otherwise the tab badge is worked out again from
    // the table and total it was given.
    if (!home::clearChildCounts(hashBaby_, babyId, homeTabBarItemNum)) return;
    homeViewTabBarItemShowNewOrNum();
    // Only the part that was tapped is reloaded. A tap in the header refreshes the carousel's
    // marks, under the flag that keeps the reload from counting as a choice; a tap in the list
    // rebuilds the rows.
    if (isIcarcouseViewClicked) {
        if (tableHeaderView_) {
            reloadingHeader_ = true;
            tableHeaderView_->avatarCarousel()->reloadData();
            reloadingHeader_ = false;
        }
    } else {
        if (auto source = dataSource()) source->tableViewWithDidLoadModel(*tableView());
        tableView()->reloadData();
    }
}

void HomeViewController::showHomePageGudiView() {
    auto app = AppDelegate::shared();
    auto tabs = app ? app->tabBarController : nullptr;
    // Returning here leaves no retry pending, so with another tab selected the guide waits for the
    // next load. The check further down does set guideWaitsForAppearance, and viewDidAppear then
    // tries again.
    if (!tabs || tabs->selectedIndex() != 0 || userDefaults().contains(home::kGuideShownKey)) return;
    // The overlay lies over the whole window and its taps act on this screen: over a page pushed
    // on the home tab (one a notice opened right after sign-in) or a screen presented over the
    // tabs they would land on the wrong screen, so it waits until this screen shows again.
    auto nav = navigationController();
    if (!nav || nav->topViewController().get() != this || tabs->presentedViewController() ||
        isViewDisappear) {
        guideWaitsForAppearance = true;
        return;
    }
    guideWaitsForAppearance = false;
    showRightNavButtonGuidView = true;
    // Stored before the overlay is up, so the guide is not offered again even if the app ends
    // while it is showing.
    userDefaults().setString(home::kGuideShownKey, "1");
    const auto images = home::guideImagesForDevice(ui::Device::current().machine(), screenWidth());
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(shared_from_this());
    auto close = [weak] {
        if (auto self = weak.lock()) self->removeGuidView();
    };
    // The guide rings the publish button: where the bar has put it, not the fixed corner.
    const gfx::Rect corner{screenWidth() - 60, -3, 60, 60};
    std::shared_ptr<ui::View> publish;
    if (!navigationItem().rightBarButtonItems.empty())
        publish = navigationItem().rightBarButtonItems.back()->customView;
    // The back closes this guide and ends the chain: no menu, no second guide, no picker.
    auto closedByBack = [weak] {
        if (auto self = weak.lock()) self->showRightNavButtonGuidView = false;
    };
    guide::showRingedOverlayOnControl(images.first, weak, close, corner, guide::frameOnWindow(publish),
                                      kGuideDim, closedByBack);
}

void HomeViewController::showPhotoRecordGuidView() {
    const auto images = home::guideImagesForDevice(ui::Device::current().machine(), screenWidth());
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(shared_from_this());
    auto close = [weak] {
        if (auto self = weak.lock()) self->removeGuidView();
    };
    // The guide frames the menu's photo entry, its icon and caption, where it comes to rest. The
    // back closes the guide alone: the menu stays, and the picker does not open.
    std::optional<gfx::Rect> photo;
    // removeGuidView calls this right after addDidTap, so popMenu_ is the menu just opened. Its
    // resting frame is used because the menu may still be moving; with no menu, photo stays empty.
    if (popMenu_) photo = guide::frameOnWindow(popMenu_, popMenu_->restingContentFrameOfItem(0));
    guide::showOverlayBesideItem(images.second, weak, close, images.secondTapArea, photo, kMenuGuideDim);
}

void HomeViewController::removeGuidView() {
    auto keep = shared_from_this();
    if (auto window = ToolUntil::window()) {
        if (auto guide = window->viewWithTag(guideViewTag)) guide->removeFromSuperview();
    }
    // This runs once for each guide. Closing the first finds the flag set, so it opens the menu
    // with the second guide over it; closing the second finds it cleared, dismisses the menu and
    // goes on to the picker.
    if (showRightNavButtonGuidView) {
        // Cleared before the second guide is shown; left set, closing that guide would open the
        // menu again instead of the picker.
        showRightNavButtonGuidView = false;
        addDidTap();
        showPhotoRecordGuidView();
        return;
    }
    if (popMenu_) popMenu_->dismissMenu();
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(shared_from_this());
    // The menu is told to close first and the picker follows after a delay. If the screen goes
    // away in the meantime, nothing opens.
    dispatch::main().after(kGuidePickerDelay, [weak] {
        if (auto self = weak.lock()) self->openPickerAfterGuide();
    });
}

void HomeViewController::openPickerAfterGuide() {
    presentPhotoPicker();
    // The same event as the menu's photo entry, as the guide ends in the same action.
    services::Analytics::shared()->event("Index_TakephotoBtn_Click");
}

// --- the selected child, the header and the carousel ---------------------------------------

void HomeViewController::modelDidFinishLoad(Model& model) {
    auto keep = shared_from_this();
    auto homeModel = dynamic_cast<HomeModel*>(&model);
    // Any other kind of model gets only the base class's handling; the rows, counts and header
    // stay as they were.
    if (!homeModel) {
        BaseTableViewController::modelDidFinishLoad(model);
        return;
    }
    attention_ = homeModel->attention();
    // Row numbers may now stand for other children. The new generation makes showChildTitle read
    // the name again even when the row number is unchanged.
    ++attentionGeneration_;
    hashBaby_ = homeModel->hashBaby();
    // A load without a notice is read as JSON null through the same lookups, so the home total
    // falls back to 0 instead of keeping the previous one.
    const json::Value notice = homeModel->notice().value_or(json::Value(nullptr));
    const json::Value remind = home::member(home::member(notice, "Remind"), "Num");
    remindNum = json::getString(remind);
    homeTabBarItemNum = home::wholeNumber(home::member(home::member(notice, "Baby"), "Num")).value_or(0);
    if (auto button = reminderButton()) {
        if (home::wholeNumber(remind).value_or(0) >= 1) {
            ui::showBadgeDot(*button);
            ui::setBadgeOffset(*button, {-3, 3});
        } else {
            ui::clearBadge(*button);
        }
    }
    if (auto app = AppDelegate::shared()) {
        app->feedNoitceData = home::member(notice, "Feed");
        // Emptied first, so an answer whose list is missing or is no array leaves no entries from
        // the load before.
        app->discoverList.clear();
        if (const auto list = home::member(home::member(notice, "Discover"), "List"); list.is_array())
            app->discoverList.assign(list.begin(), list.end());
        app->intiveRelationBadgeNum = json::getString(home::member(home::member(notice, "NewFriend"), "Num"));
        app->refreshDiscoverTabbarItemNotice();
        app->refreshUserTabbarItemNotice();
    }
    homeViewTabBarItemShowNewOrNum();
    BaseTableViewController::modelDidFinishLoad(model);
    userDefaults().setString(home::kHasBabyKey, attention_.empty() ? "0" : "1");
    // The header comes before the title, because the title takes its name from the carousel's
    // current item and shows the product name while there is no header.
    initTableViewHeaderView();
    initTitleView();
    if (attention_.empty()) {
        // With no children the stored id would name nobody, so it goes, and both text cards are
        // hidden. refreshTableHeaderView shows them again once a load brings children.
        userDefaults().remove(home::kSelectedBabyKey);
        tableHeaderView_->currentHomeTopContentView()->setHidden(true);
        tableHeaderView_->preOrnextHomeTopContentView()->setHidden(true);
    } else {
        refreshTableHeaderView();
    }
    if (loadingView_ && loadingView_->isAnimating()) loadingView_->stopAnimating();
    showHomePageGudiView();
}

void HomeViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    BaseTableViewController::modelDidFailLoadWithError(model, error);
    // A failed load only stops the spinner here; the rows, counts and selection of the last good
    // load remain in use.
    if (loadingView_ && loadingView_->isAnimating()) loadingView_->stopAnimating();
}

void HomeViewController::refreshTableHeaderView() {
    if (!tableHeaderView_ || attention_.empty()) return;
    // Stores a choice still waiting for the strip to stop. It must come before the defaults are
    // read on the next line, or a refresh during a scroll would jump back to the earlier child.
    cycleScrollViewDidEndScrolling(*tableHeaderView_);
    const auto selection = home::selectChild(attention_, userDefaults().stringForKey(home::kSelectedBabyKey));
    currentSeelctedIndex = static_cast<std::int64_t>(selection.index);
    // Written only when selectChild hands back an id to store; otherwise the defaults are left
    // alone, which saves a disk write.
    if (selection.store) userDefaults().setString(home::kSelectedBabyKey, *selection.store);
    auto& header = *tableHeaderView_;
    header.currentHomeTopContentView()->setHidden(false);
    header.preOrnextHomeTopContentView()->setHidden(false);
    // The strip and the carousel are set to the same index without animation, so they agree at
    // once; the card is then filled directly instead of waiting for a scroll to do it.
    header.mainView()->scrollToItem({0, currentSeelctedIndex}, ui::CollectionViewScrollPosition::Left, false);
    header.avatarCarousel()->scrollToItem(currentSeelctedIndex, false);
    const auto t = home::cardTexts(attention_[selection.index]);
    header.currentHomeTopContentView()->initViewWithData(t.age, t.heightAndWeight, t.record, t.happiness,
                                                         t.ranking, t.zanStatus);
    // Repeated after the carousel has moved, since a title set earlier may name the child it
    // showed before.
    initTitleView();
}

void HomeViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    // The base class has already handled the tap. Only a child's own row goes further, so the
    // empty and add cells, and rows without an id, open no child page.
    if (json::getString(home::member(object, "cellClass")) != kHomeCellClass || !hasBabyId(object)) return;
    const std::string id = babyIdOf(object);
    refreshNoitceAfterChangeWithBabyId(id, false);
    ui::Router::shared().open("babyHome/" + id);
}

std::int64_t HomeViewController::numberOfItems(ui::CarouselView& /*carousel*/) {
    return static_cast<std::int64_t>(attention_.size());
}

std::shared_ptr<ui::View> HomeViewController::viewForItem(ui::CarouselView& /*carousel*/, std::int64_t index,
                                                          std::shared_ptr<ui::View> reusing) {
    auto card = reusing;
    if (!card) {
        // The avatar is centred in the card, 7.5 + 61 + 7.5 = 76, and a radius of 30.5, half of
        // 61, makes it a circle.
        card = ui::make<ui::View>(ui::Rect{0, 0, 76, 76});
        auto avatar = ui::make<ui::ImageView>(ui::Rect{7.5, 0, 61, 61});
        avatar->setTag(kAvatarTag);
        avatar->setClipsToBounds(true);
        avatar->layer().cornerRadius = 30.5;
        avatar->layer().borderWidth = 1;
        avatar->layer().borderColor = ui::Color::white();
        avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
        auto gender = ui::make<ui::ImageView>(ui::Rect{45.5, 45.5, 15, 15});
        gender->setTag(kGenderTag);
        auto mark = ui::make<ui::View>(ui::Rect{53, 0, 80, 15});
        mark->setTag(kMarkTag);
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{avatar, gender, mark})
            card->addSubview(v);
    }
    // An index outside the rows still gets a card back, just not filled, so the carousel never
    // receives a null view from here.
    if (index < 0 || static_cast<std::size_t>(index) >= attention_.size()) return card;
    const json::Value& row = attention_[static_cast<std::size_t>(index)];
    card->setAccessibilityIdentifier("home.carousel.item" + std::to_string(index));
    auto avatar = std::dynamic_pointer_cast<ui::ImageView>(card->viewWithTag(kAvatarTag));
    setHomeAvatar(avatar, json::getString(home::member(row, "AvatarUrl")), "header70x70");
    if (auto gender = std::dynamic_pointer_cast<ui::ImageView>(card->viewWithTag(kGenderTag))) {
        const auto g = home::wholeNumber(home::member(row, "Gender"));
        // An empty optional equals neither 0 nor 1, so a missing or unreadable gender hides the
        // icon, as does any other number. The value is read on the next line only after the same
        // test.
        gender->setHidden(!(g == 0 || g == 1));
        if (g == 0 || g == 1) gender->setImageNamed(*g == 0 ? "girl02" : "boy02");
    }
    if (auto mark = card->viewWithTag(kMarkTag)) {
        const auto it = hashBaby_.find(babyIdOf(row));
        const auto m = it == hashBaby_.end() ? home::ChildMark{}
                                             : home::childMark(home::member(it->second, "Num"),
                                                               home::member(it->second, "IsNew"));
        // The badge is made only for a child with a mark: every view of the header is walked by
        // each layout pass of the list while it scrolls.
        if ((m.number >= 1 || m.dot) && !ui::existingBadge(*mark)) {
            ui::setBadgeColors(*mark, ui::Color::red(), ui::Color::white());
            ui::badge(*mark)->setFont(gfx::Font::systemFont(10));
            ui::setBadgeOffset(*mark, {-80, 7});
        }
        // A number outranks a dot. The last branch matters for recycled cards: without it, a child
        // with no mark would show the badge of the child the card held before.
        if (m.number >= 1)
            ui::showBadgeText(*mark, std::to_string(m.number));
        else if (m.dot)
            ui::showBadgeDot(*mark);
        else if (ui::existingBadge(*mark))
            ui::clearBadge(*mark);
    }
    return card;
}

void HomeViewController::carouselDidSelectItem(std::int64_t index) {
    auto keep = shared_from_this();
    if (index < 0 || static_cast<std::size_t>(index) >= attention_.size()) return;
    const json::Value& row = attention_[static_cast<std::size_t>(index)];
    // The carousel brings a tapped side card to the middle before it tells us, and the strip it
    // follows has not moved yet: the strip's page is the card that was in the middle.
    const auto current = tableHeaderView_ ? tableHeaderView_->stripPage() : -1;
    // A tap on the card that was already in the middle opens that child's page; a tap on a side
    // card only selects it. With no header current is -1, which no valid index equals.
    if (index == current) {
        if (!hasBabyId(row)) return;
        const std::string id = babyIdOf(row);
        refreshNoitceAfterChangeWithBabyId(id, true);
        ui::Router::shared().open("babyHome/" + id);
        return;
    }
    // A tap on a side card is a settled choice, so it is stored at once. The strip then scrolls
    // there, and items reported during that scroll go through pendingSelection_.
    userDefaults().setString(home::kSelectedBabyKey, babyIdOf(row));
    if (tableHeaderView_)
        tableHeaderView_->mainView()->scrollToItem({0, index}, ui::CollectionViewScrollPosition::None, true);
}

void HomeViewController::carouselCurrentItemChanged() {
    // A reload of the carousel is no choice of the member's.
    if (!tableHeaderView_ || attention_.empty() || reloadingHeader_) return;
    const auto c = tableHeaderView_->avatarCarousel()->currentItemIndex();
    if (c < 0 || static_cast<std::size_t>(c) >= attention_.size()) return;
    const std::string id = babyIdOf(attention_[static_cast<std::size_t>(c)]);
    // Every write of the defaults reaches the disk, and a strip carried across many covers
    // passes each of them: only the cover it comes to rest on is stored.
    const auto& strip = *tableHeaderView_->mainView();
    if (strip.isDragging() || strip.isDecelerating() || strip.isScrollAnimating()) {
        // Each cover passed replaces the one before: a drag from child 0 past 1 to 2 leaves only
        // the id of 2 waiting, and cycleScrollViewDidEndScrolling writes it once.
        pendingSelection_ = id;
        return;
    }
    // An older waiting id is dropped first; otherwise the next end of scrolling would write it
    // over the choice stored here.
    pendingSelection_.reset();
    userDefaults().setString(home::kSelectedBabyKey, id);
}

void HomeViewController::cycleScrollViewDidEndScrolling(HomeTableHeaderView& /*header*/) {
    // With nothing waiting this does nothing, so refreshTableHeaderView can call it whether or not
    // the strip has moved.
    if (!pendingSelection_) return;
    userDefaults().setString(home::kSelectedBabyKey, *pendingSelection_);
    pendingSelection_.reset();
}

gfx::AffineTransform HomeViewController::carouselItemTransform(double offset,
                                                               const gfx::AffineTransform& base) {
    return home::carouselTransform(offset, base);
}

// Selection is followed through the carousel's own callbacks, so there is nothing to do here.
void HomeViewController::homeTableHeaderViewDidSelectIndex(HomeTableHeaderView& /*header*/,
                                                           std::int64_t /*index*/) {}

void HomeViewController::cycleScrollViewDidScroll(HomeTableHeaderView& header, ui::Point offset) {
    if (!currentTitleLabel_ || !preOrNextTitleLabel_) return;
    // The row count goes in so that the rows named in the result can index attention_. With no
    // result, both labels keep their text and alpha.
    const auto fade = home::titleFade(offset.x, header.pageWidth(), attention_.size());
    if (!fade) return;
    showChildTitle(*preOrNextTitleLabel_, otherTitleShown_, fade->other);
    showChildTitle(*currentTitleLabel_, currentTitleShown_, fade->current);
    preOrNextTitleLabel_->setAlpha(fade->otherAlpha);
    currentTitleLabel_->setAlpha(fade->currentAlpha);
}

void HomeViewController::showChildTitle(ui::Label& label, TitleShown& shown, std::size_t row) {
    // Runs for every step of a scroll, so a label that already shows this row is left alone. Row 2
    // shown under generation 5 is skipped until a load makes it 6, and then its name is read
    // again. The row is not range-checked here: it must come from the current attention_.
    if (shown.row == row && shown.rowsGeneration == attentionGeneration_) return;
    shown = {row, attentionGeneration_};
    const json::Value& name = home::member(attention_[row], "BabyName");
    std::string text = name.is_string() ? name.get_ref<const std::string&>() : json::getString(name);
    // Different rows can carry the same name, and then the label is not written.
    if (label.text() != text) label.setText(std::move(text));
}

void HomeViewController::setCurrentTitleText(std::string text) {
    if (!currentTitleLabel_) return;
    // The cross-fade must write the label again, whatever child it gave it last.
    currentTitleShown_ = {};
    if (currentTitleLabel_->text() != text) currentTitleLabel_->setText(std::move(text));
}

void HomeViewController::zanButtonAction() {
    const auto i = carouselIndex();
    if (i < 0) return;
    const json::Value& row = attention_[static_cast<std::size_t>(i)];
    auto card = tableHeaderView_->currentHomeTopContentView();
    if (!hasBabyId(row)) {
        // The card set its mark before it called, so leaving without a request must clear it here,
        // or later taps on the card would be dropped.
        card->setIsInZanRequest(false);
        return;
    }
    // The answer acts on the child it was sent for, wherever the header has moved since.
    const std::string babyId = babyIdOf(row);
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(shared_from_this());
    API::Common::Favorite::babyPraise({{"babyid", babyId}})
        ->perform(
            [weak, babyId](const ApiResult&) {
                auto self = weak.lock();
                if (!self) return;
                // Carries the new happiness value out of praise to the card. It stays empty when
                // no row has this child's id, and the card's label is then left as it is.
                std::optional<std::string> raised;
                auto praise = [&](std::vector<json::Value>& rows) {
                    for (auto& r : rows) {
                        if (!r.is_object() || babyIdOf(r) != babyId) continue;
                        r["LikeStatus"] = "1";
                        // A value that is no whole number is left as the server sent it.
                        if (auto n = home::wholeNumber(home::member(r, "HappinessNum"))) {
                            // The count goes up by one and is stored as text: 12 becomes "13". The
                            // server's answer is not read for it.
                            r["HappinessNum"] = std::to_string(*n + 1);
                        }
                        raised = json::getString(home::member(r, "HappinessNum"));
                    }
                };
                praise(self->attention());
                if (!self->tableHeaderView_) return;
                // The header is handed its rows separately through setAttention, so its list is
                // updated as well as the screen's.
                praise(self->tableHeaderView_->attention());
                auto card = self->tableHeaderView_->currentHomeTopContentView();
                card->setIsInZanRequest(false);
                // The card is shared by all children, so it changes only if this child is still
                // the one in the middle. Its mark is cleared in either case, since the request is
                // over.
                const auto shown = self->carouselIndex();
                if (shown >= 0 && babyIdOf(self->attention_[static_cast<std::size_t>(shown)]) == babyId) {
                    card->changeStatus("1");
                    if (raised) card->happinessValueLabel()->setText(*raised);
                }
            },
            [weak](const APIError& failure) {
                auto self = weak.lock();
                if (!self) return;
                // Nothing was changed ahead of the answer, so a failure has no rows to put back.
                // It shows the message and clears the mark, so the member can tap again.
                ui::Hud::flash(self->view(), memberMessage(failure, home::kNoNetworkMessage), 0.25);
                if (self->tableHeaderView_)
                    self->tableHeaderView_->currentHomeTopContentView()->setIsInZanRequest(false);
            });
}

void HomeViewController::homeTopViewTapAction() {
    const auto i = carouselIndex();
    if (i < 0) return;
    const json::Value& row = attention_[static_cast<std::size_t>(i)];
    if (!hasBabyId(row)) return;
    const std::string id = babyIdOf(row);
    // Passing true reloads only the carousel, where this child's mark is shown; the rows of the
    // list are not rebuilt.
    refreshNoitceAfterChangeWithBabyId(id, true);
    ui::Router::shared().open("babyHome/" + id);
}

void HomeViewController::addChildButtonAction() {
    auto form = std::make_shared<NAddBabyViewController>();
    form->type = 1;
    ui::Router::shared().pushViewController(form, true);
}

void HomeViewController::applyRowPraise(const std::string& babyId, const std::string& happiness) {
    auto praise = [&](std::vector<json::Value>& rows) {
        for (auto& r : rows) {
            // Setting a member by key needs an object, so other rows are skipped before the write.
            // Every row with the id is updated, not just the first.
            if (!r.is_object() || babyIdOf(r) != babyId) continue;
            r["LikeStatus"] = "1";
            // The caller's value replaces the old one and is not added to it. A row that never had
            // the member is not given one.
            if (r.contains("HappinessNum")) r["HappinessNum"] = happiness;
        }
    };
    auto source = std::dynamic_pointer_cast<HomeDataSource>(dataSource());
    if (!source) return;
    // Both the source's rows and the model's are changed, so neither keeps the old status. The
    // table is not reloaded here, and attention_ is left alone.
    praise(source->items());
    if (auto model = homeModelOf(source)) praise(model->items());
}
