/*
 * Keeps the chosen period in three places that must agree: currentSelectedIndex_ (0 to 3), the
 * request's "type" (index + 1) and the title text. The period comes from a stored preselection,
 * read on load and on appearance, or from a tap in the drop-down list; the new "type" is set
 * before the reload. The list and its dimming mask are built along with the title and added to the
 * application window, so their frames are in window coordinates and one flag,
 * topListTableViewIsShow_, says whether they are open. Callbacks that may run later hold the
 * controller weakly and do nothing once it is gone.
 */
#include "ViewControllers/Ranking/HappinessRankingViewController.h"

#include <cmath>
#include <numbers>

#include "AppDelegate.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Ranking/HappinessRankingDataSource.h"
#include "ViewControllers/Ranking/HappinessRankingTopListCell.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "graphics/TextMeasurer.h"
#include "log/Log.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

// Must match the ranking's position in the tab bar controller, counted from 0; modelDidFinishLoad
// compares it with the selected index before showing the guide.
constexpr std::int64_t kRankingTabIndex = 1;

// The stored period, when it is one of the texts "1" to "4" (a whole number 1 to 4 is taken too).
std::optional<std::int64_t> storedPeriod(const json::Value& value) {
    if (!value.is_string() && !value.is_number_integer() && !value.is_number_unsigned()) return std::nullopt;
    const std::string text = json::getString(value);
    // The length test comes first, so an empty text is never indexed and "10" is refused instead
    // of being read as 1.
    if (text.size() != 1 || text[0] < '1' || text[0] > '4') return std::nullopt;
    // Digit characters are consecutive, so '3' - '0' gives 3.
    return text[0] - '0';
}

}  // namespace

HappinessRankingViewController::HappinessRankingViewController() = default;

// Devices are grouped by generation, with the Plus size sharing the picture of its smaller
// sibling. Any model not listed, an unknown one included, gets the default picture.
std::string HappinessRankingViewController::guideImageForDevice(std::string_view model) {
    switch (ui::deviceModelForIdentifier(model)) {
        case ui::DeviceModel::iPhone6:
        case ui::DeviceModel::iPhone6Plus:
            return "happniessGuideView_6.png";
        case ui::DeviceModel::iPhone6S:
        case ui::DeviceModel::iPhone6SPlus:
            return "happniessGuideView_6s.png";
        default:
            return "happniessGuidView.png";
    }
}

void HappinessRankingViewController::viewDidLoad() {
    HappinessRankingScreen::viewDidLoad();
    setUpRankingLook();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The token is kept in a member so that the registration belongs to this controller. The block
    // captures a weak pointer: a strong one would let the observer keep the controller alive.
    tabTapObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        TabBarViewController::kRefreshRankingNotification, [weak](const fnd::Notification&) {
            if (auto self = std::dynamic_pointer_cast<HappinessRankingViewController>(weak.lock()))
                self->refreshViewDidTapTabBar();
        });
    // The contains test comes first, so an absent key does not reach refreshParamDataWithPush and
    // log a warning. An absent or a refused period both end in the default: index 0 gives "type"
    // 1.
    if (!userDefaults().contains(kHappinessTypeKey) || !refreshParamDataWithPush()) {
        param() = json::Value{{"type", currentSelectedIndex_ + 1}};
    }
    // Runs after the period is settled, because the title is built from currentSelectedIndex_. A
    // preselected "3" therefore shows the third text from the start.
    initTitleView();
    setupTopRefreshControl();
    auto self = std::dynamic_pointer_cast<ui::ViewController>(shared_from_this());
    setDataSource(std::make_shared<HappinessRankingDataSource>(self));
}

void HappinessRankingViewController::viewWillAppear(bool animated) {
    HappinessRankingScreen::viewWillAppear(animated);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default, false);
    // viewDidLoad has already consumed a key that was there at load time, so this picks up a
    // period stored since then, while the screen already existed.
    if (userDefaults().contains(kHappinessTypeKey) && refreshParamDataWithPush()) refresh();
    if (topItemView_) {
        auto table = tableView();
        auto frame = table->frame();
        auto nav = navigationController();
        // Under a translucent bar the content starts at the top of the screen, so the table is
        // moved down by 64 and its height leaves out both bars: on a screen 568 high, 568 - 49 -
        // 64 = 455. Under an opaque bar only the origin is reset and the height stays.
        if (nav && nav->navigationBar()->translucent) {
            auto header = topItemView_->frame();
            // Keeps the header's 204 to 320 proportion: a width of 320 gives 204. The
            // multiplication has to come first, since 204 / 320 alone is an integer division and
            // yields 0.
            header.size.height = screenWidth() * 204 / 320;
            topItemView_->setFrame(header);
            frame.origin.y = 64;
            frame.size.height = screenHeight() - 49 - 64;
        } else {
            frame.origin.y = 0;
        }
        table->setFrame(frame);
        refresh();
    }
}

// Consumes the preselection. The key is removed before the value is checked, so a refused value is
// reported once and does not come back at the next appearance. Callers reload themselves when this
// returns true.
bool HappinessRankingViewController::refreshParamDataWithPush() {
    auto& defaults = userDefaults();
    auto stored = defaults.objectForKey(kHappinessTypeKey);
    defaults.remove(kHappinessTypeKey);
    const auto period = stored ? storedPeriod(*stored) : std::nullopt;
    if (!period) {
        VLOG_WARN("a preselected ranking period other than \"1\" to \"4\" was dropped");
        return false;
    }
    // The stored value goes into the request as it is, text or number, while the index is derived
    // from it: "3" is sent as "3" and selects index 2.
    param() = json::Value{{"type", *stored}};
    currentSelectedIndex_ = static_cast<std::size_t>(*period - 1);
    // During viewDidLoad the title does not exist yet; initTitleView then reads the new index
    // itself.
    if (titleView_) resetTitleViewFrame(topListDataArray_[currentSelectedIndex_]);
    return true;
}

// --- the period chooser -------------------------------------------------------------------

void HappinessRankingViewController::initTitleView() {
    // Building twice would put a second mask and list into the window, so later calls return at
    // once.
    if (titleView_) return;
    titleView_ = ui::make<ui::View>(ui::Rect{0, 0, 180, 40});
    titleView_->setBackgroundColor(ui::Color::clear());
    titleView_->setAccessibilityIdentifier("ranking.title");
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    tap->addTarget(weak, [weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::kGestureRecognized) return;
        if (auto self = std::dynamic_pointer_cast<HappinessRankingViewController>(weak.lock()))
            self->topTitleVieTapAction();
    });
    ui::addGestureRecognizer(*titleView_, tap);

    const std::string& title = topListDataArray_[currentSelectedIndex_];
    topBtn_ = ui::make<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
    topBtn_->setTitle(title);
    topBtn_->setTitleColor(ui::Color::black());
    topBtn_->titleLabel()->setFont(gfx::Font::systemFont(17));
    const double w = gfx::TextMeasurer::shared().width(title, topBtn_->titleLabel()->font());
    topBtn_->setFrame({0, 20, w, 0});
    // With its own interaction off, the button leaves touches to the title view, whose recognizer
    // opens and closes the list. The button serves as a label here.
    topBtn_->setUserInteractionEnabled(false);
    titleView_->addSubview(topBtn_);

    topArrowImageView_ = ui::make<ui::ImageView>();
    topArrowImageView_->setImageNamed("dropdown");
    // A missing picture gives a zero size instead of a null access, and the title still works
    // without its arrow.
    const gfx::Size arrow = topArrowImageView_->image() ? topArrowImageView_->image()->size() : gfx::Size{};
    topArrowImageView_->setFrame({w + 3, 15, arrow.width, arrow.height});
    titleView_->addSubview(topArrowImageView_);

    auto frame = titleView_->frame();
    // Equals the w + 21 of resetTitleViewFrame; change both together, or the title's width jumps
    // at the first period choice. A text 34 wide puts the arrow at 37 and makes the title 55 wide.
    frame.size.width = w + 18 + 3;
    titleView_->setFrame(frame);
    navigationItem().titleView = titleView_;
    initTopListTableView();
}

// Fits the title to a new text by measuring it and moving the arrow and the outer width along.
// initTitleView must have run before, as the button, the arrow and the title view are used
// directly.
void HappinessRankingViewController::resetTitleViewFrame(const std::string& title) {
    topBtn_->setTitle(title);
    const double w = gfx::TextMeasurer::shared().width(title, topBtn_->titleLabel()->font());
    auto button = topBtn_->frame();
    button.size.width = w;
    topBtn_->setFrame(button);
    auto arrow = topArrowImageView_->frame();
    arrow.origin.x = w + 3;
    topArrowImageView_->setFrame(arrow);
    auto frame = titleView_->frame();
    frame.size.width = w + 21;
    titleView_->setFrame(frame);
    // Changing the width keeps the left edge and so shifts the centre; it is put back on the
    // middle of the screen's view, with the height position unchanged.
    titleView_->setCenter({view()->center().x, titleView_->center().y});
    // Installed again so that the bar lays out the new width.
    navigationItem().titleView = titleView_;
    if (auto nav = navigationController()) nav->navigationBar()->setNeedsLayout();
}

// Builds the closed state that goes with topListTableViewIsShow_ being false: the mask has alpha 0
// and the list height 0. Opening and closing animate just these two values and the arrow, and the
// views stay in the window in between.
void HappinessRankingViewController::initTopListTableView() {
    maskView_ = ui::make<ui::View>(ui::Rect{0, 64, screenWidth(), screenHeight()});
    maskView_->setBackgroundColor(ui::Color::black());
    maskView_->setAlpha(0);
    maskView_->setAccessibilityIdentifier("ranking.mask");
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    tap->addTarget(weak, [weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::kGestureRecognized) return;
        if (auto self = std::dynamic_pointer_cast<HappinessRankingViewController>(weak.lock()))
            self->maskviewTapAction();
    });
    ui::addGestureRecognizer(*maskView_, tap);

    topListTableView_ = ui::make<ui::TableView>(ui::Rect{0, 64, screenWidth(), 0});
    topListTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    topListTableView_->setBackgroundColor(ui::Color::clear());
    topListTableView_->setAccessibilityIdentifier("ranking.periods");
    auto self = std::dynamic_pointer_cast<HappinessRankingViewController>(shared_from_this());
    topListTableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    topListTableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // The nib's name doubles as the reuse identifier, and cellForRow dequeues by the same
    // constant. It is registered before the reload, which may already ask for cells.
    topListTableView_->registerNib(kHappinessRankingTopListCellNib, kHappinessRankingTopListCellNib);
    topListTableView_->reloadData();

    if (auto window = AppDelegate::appWindow()) {
        // The mask goes in first so that the list lies above it; otherwise the mask would dim the
        // rows and take their taps.
        window->addSubview(maskView_);
        window->addSubview(topListTableView_);
    } else {
        VLOG_WARN("no window for the ranking's period list");
    }
}

// Passes the present state, which makes the tap a toggle: an open list closes, a closed one opens.
void HappinessRankingViewController::topTitleVieTapAction() {
    animationTopListTableVie(topListTableViewIsShow_);
}

void HappinessRankingViewController::maskviewTapAction() {
    animationTopListTableVie(topListTableViewIsShow_);
}

// The argument is the state before the call, not the wanted one: true closes the list, false opens
// it. The flag changes before the animation starts, so a tap during the 0.35 seconds reverses the
// movement instead of repeating it.
void HappinessRankingViewController::animationTopListTableVie(bool isShown) {
    if (!maskView_ || !topListTableView_) return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    if (isShown) {
        topListTableViewIsShow_ = false;
        ui::Animator::animate(
            kListAnimationDuration,
            [this] {
                maskView_->setAlpha(0);
                auto frame = topListTableView_->frame();
                frame.size.height = 0;
                topListTableView_->setFrame(frame);
                topArrowImageView_->setTransform(topArrowImageView_->transform().rotated(-std::numbers::pi));
            },
            [weak](bool) {
                // The reload waits until the list has collapsed, so the mark moves to the newly
                // chosen row out of sight and is right at the next opening.
                if (auto self = std::dynamic_pointer_cast<HappinessRankingViewController>(weak.lock())) {
                    if (self->topListTableView_) self->topListTableView_->reloadData();
                }
            });
    } else {
        topListTableViewIsShow_ = true;
        // The list and its mask lie over the tab bar: bring them over anything added since.
        if (auto window = maskView_->window()) {
            // The mask is raised first and the list second, which keeps the list on top of the
            // mask.
            window->bringSubviewToFront(maskView_);
            window->bringSubviewToFront(topListTableView_);
        }
        ui::Animator::animate(kListAnimationDuration, [this] {
            maskView_->setAlpha(0.5);
            auto frame = topListTableView_->frame();
            // Four periods of 50 each open the list to a height of 200, so all rows show without
            // scrolling.
            frame.size.height = static_cast<double>(topListDataArray_.size()) * kPeriodRowHeight;
            topListTableView_->setFrame(frame);
            topArrowImageView_->setTransform(gfx::AffineTransform::makeRotation(std::numbers::pi));
        });
    }
}

std::int64_t HappinessRankingViewController::numberOfRows(ui::TableView& /*table*/,
                                                          std::int64_t /*section*/) {
    return static_cast<std::int64_t>(topListDataArray_.size());
}

std::shared_ptr<ui::TableViewCell> HappinessRankingViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell(kHappinessRankingTopListCellNib, indexPath);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative row turns into a huge unsigned number and fails the range test too. A cell of
    // another class or a row out of range is returned without being configured.
    if (auto period = std::dynamic_pointer_cast<HappinessRankingTopListCell>(cell);
        period && row < topListDataArray_.size()) {
        period->configCell(topListDataArray_[row], row == currentSelectedIndex_);
        period->setAccessibilityIdentifier("ranking.period." + std::to_string(row));
    }
    return cell;
}

std::optional<double> HappinessRankingViewController::heightForRow(ui::TableView& /*table*/,
                                                                   const ui::IndexPath& /*indexPath*/) {
    return kPeriodRowHeight;
}

void HappinessRankingViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, false);
    // Rows of any other table that reports here must not change the period.
    if (&table != topListTableView_.get()) return;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= topListDataArray_.size()) return;
    // Choosing the current period again loads nothing, but the list still closes below. A new
    // choice of row 2 sets "type" to 3.
    if (row != currentSelectedIndex_) {
        currentSelectedIndex_ = row;
        param() = json::Value{{"type", row + 1}};
        refresh();
    }
    resetTitleViewFrame(topListDataArray_[row]);
    animationTopListTableVie(topListTableViewIsShow_);
}

void HappinessRankingViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Stops the list from being pulled below its top edge: an offset of -12 is set back to 0. If
    // that reports another scroll, the offset is no longer negative and the exchange ends.
    if (scrollView.contentOffset().y < 0) scrollView.setContentOffset({0, 0}, false);
}

// --- loads ------------------------------------------------------------------------------------

void HappinessRankingViewController::refreshViewDidTapTabBar() {
    refresh();
}

void HappinessRankingViewController::modelDidFinishLoad(Model& model) {
    auto delegate = AppDelegate::shared();
    auto tabs = delegate ? delegate->tabBarController : nullptr;
    auto& defaults = userDefaults();
    // The guide waits for a load that finishes while this tab is selected. A load finishing behind
    // another tab leaves the key unset, so a later one can still show it.
    if (tabs && tabs->selectedIndex() == kRankingTabIndex && !defaults.contains(kHappinessGuideShownKey)) {
        // Written before the overlay appears, so the guide does not return even if the app ends
        // while it is on screen.
        defaults.setString(kHappinessGuideShownKey, "1");
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        ToolUntil::showGuideOverlay(guideImageForDevice(ui::Device::current().machine()), weak, [weak] {
            if (auto self = std::dynamic_pointer_cast<HappinessRankingViewController>(weak.lock()))
                self->removeGuidView();
        });
    }
    if (answerIsEmpty()) {
        showEmptyLayout();
    } else {
        // The height between the bars, the same sum as in viewWillAppear: 568 - 64 - 49 = 455.
        showContentLayout(screenHeight() - 64 - 49);
    }
    HappinessRankingScreen::modelDidFinishLoad(model);
}

void HappinessRankingViewController::removeGuidView() {
    auto window = AppDelegate::appWindow();
    if (!window) return;
    for (const auto& sub : window->subviews()) {
        if (sub->tag() == guideViewTag) {
            sub->removeFromSuperview();
            // Returning right after the removal also avoids walking on through a list of subviews
            // that has just changed.
            return;
        }
    }
}

// --- navigation -----------------------------------------------------------------------------

void HappinessRankingViewController::addHappinessAction() {
    // The flag stays down from the tap until the delayed push has run, so a quick second tap
    // cannot push the help page twice.
    if (!canPushToRulePage_) return;
    canPushToRulePage_ = false;
    double wait = 0;
    if (topListTableViewIsShow_) {
        animationTopListTableVie(topListTableViewIsShow_);
        // At 0.5 seconds the wait outlasts the 0.35 of the closing animation, so the list, which
        // lies in the window above all pages, is gone before the new page slides in.
        wait = kHelpPushDelayWithList;
    }
    auto page = makeHelpPage();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    dispatch::main().after(wait, [weak, page] {
        auto self = std::dynamic_pointer_cast<HappinessRankingViewController>(weak.lock());
        if (!self) return;
        if (auto nav = self->navigationController()) nav->pushViewController(page, true);
        // Raised again even when there was no navigation controller to push on; otherwise the
        // button would stay dead.
        self->canPushToRulePage_ = true;
    });
}
