/*
 * Turns swipes and scrolling on the home list into requests and changes to the bar, title and
 * spinner. A swipe builds one action whose handler sends the child's id, then either reorders the
 * model's rows in place or refreshes the screen. Pulling to refresh is spread over three scroll
 * callbacks that share the screen's dragging, triggered and correctPosition flags: the drag fills
 * the circle, its release clears dragging, and the next scroll event still past the threshold
 * starts the load. The screen is locked from a weak pointer on each call, and without it the
 * callbacks do nothing.
 */
#include "ViewControllers/Home/HomeViewDelegate.h"

#include <utility>

#include "Reusable/API.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UINavigationBar+Overlay.h"
#include "ViewControllers/Home/HomeModel.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "graphics/TextMeasurer.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {

// Serves both requests below; a failed pin or unpin only raises this alert, so the rows keep their
// order.
void showFailure(const APIError& failure) {
    ToolUntil::showAlert(std::string(), memberMessage(failure, home::kNoNetworkMessage));
}

}  // namespace

HomeViewDelegate::HomeViewDelegate(std::weak_ptr<ui::ViewController> controller)
    : BaseTableViewVarHeightDelegate(controller) {
    // The cast gives null for a controller of another class, after which home() stays empty and
    // every override here returns early.
    home_ = std::dynamic_pointer_cast<HomeViewController>(controller.lock());
}

void HomeViewDelegate::setController(std::weak_ptr<ui::ViewController> controller) {
    // Must come before the move below, which leaves the parameter empty.
    home_ = std::dynamic_pointer_cast<HomeViewController>(controller.lock());
    BaseTableViewVarHeightDelegate::setController(std::move(controller));
}

std::vector<ui::TableViewRowAction> HomeViewDelegate::editActionsForRow(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
    auto screen = home();
    auto source = screen ? screen->dataSource() : nullptr;
    auto model = source ? std::dynamic_pointer_cast<HomeModel>(source->model()) : nullptr;
    // The row number is checked against the model as it is now; a row outside it gets no actions.
    if (!model || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= model->items().size())
        return {};
    const json::Value row = model->items()[static_cast<std::size_t>(indexPath.row)];
    const json::Value id = home::member(row, "BabyId");
    // Nothing to send without a child.
    if (id.is_null() || json::getString(id).empty()) return {};
    const std::string babyId = json::getString(id);
    // An IsTop that reads as 0 offers pinning, anything else unpinning.
    const bool pin = home::wholeNumber(home::member(row, "IsTop")) == 0;
    // The handler and the answers can run after the screen has gone, so they hold it, the model
    // and the table weakly and check each before use.
    std::weak_ptr<HomeModel> weakModel = model;
    std::weak_ptr<HomeViewController> weakScreen = screen;
    std::weak_ptr<ui::View> weakTable = table.weak_from_this();

    ui::TableViewRowAction action;
    action.style = ui::TableViewRowAction::Style::Normal;
    action.title = pin ? "置顶" : "取消置顶";
    action.backgroundColor = ui::Color::fromHex(pin ? "cccccc" : "ff4c45");
    action.handler = [pin, babyId, weakModel, weakScreen, weakTable](const ui::TableViewRowAction&,
                                                                     const ui::IndexPath&) {
        // Pinning and unpinning send the same call with the same id; only the handling of the
        // answer differs.
        auto request = API::Home::Index::setTop({{"babyid", babyId}});
        if (pin) {
            request->perform(
                [weakModel, weakScreen, babyId](const ApiResult&) {
                    auto model = weakModel.lock();
                    auto screen = weakScreen.lock();
                    if (!model || !screen) return;
                    // The child the pin was sent for, wherever a reload has put it since.
                    auto& items = model->items();
                    auto it = std::find_if(items.begin(), items.end(), [&](const json::Value& r) {
                        return json::getString(home::member(r, "BabyId")) == babyId;
                    });
                    if (it == items.end()) return;
                    // Copied out first, because erase invalidates the iterator. Pinning C in A, B,
                    // C gives C, A, B.
                    json::Value moved = *it;
                    if (moved.is_object()) moved["IsTop"] = "1";
                    items.erase(it);
                    items.insert(items.begin(), std::move(moved));
                    // The data source takes in the new order before reloadData makes the table ask
                    // for its rows again.
                    if (auto source = screen->dataSource())
                        source->tableViewWithDidLoadModel(*screen->tableView());
                    screen->tableView()->reloadData();
                },
                showFailure);
        } else {
            request->perform(
                [weakScreen](const ApiResult&) {
                    // The unpinned row's new place is not worked out here; the refresh brings the
                    // order.
                    if (auto screen = weakScreen.lock()) screen->refresh();
                },
                showFailure);
        }
        // Stands outside both callbacks, so the swiped row closes whether or not the request
        // succeeds.
        if (auto table = std::static_pointer_cast<ui::TableView>(weakTable.lock()))
            table->setEditing(false, false);
    };
    return {action};
}

void HomeViewDelegate::scrollViewWillBeginDragging(ui::ScrollView& /*scrollView*/) {
    auto screen = home();
    if (!screen) return;
    screen->dragging = true;
    screen->correctPosition = false;
}

void HomeViewDelegate::scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/, bool /*willDecelerate*/) {
    auto screen = home();
    if (!screen) return;
    // From here until the next drag the circle and spinner keep their horizontal place while the
    // list settles.
    screen->correctPosition = true;
    screen->dragging = false;
    if (auto circle = screen->loadCircleView()) circle->setHidden(true);
}

void HomeViewDelegate::scrollViewDidScroll(ui::ScrollView& scrollView) {
    auto screen = home();
    // The navigation bar is shared with the other screens of the stack, so a disappearing screen
    // must stop restyling it.
    if (!screen || screen->isViewDisappear) return;
    const ui::Point offset = scrollView.contentOffset();
    if (auto header = screen->tableHeaderView()) header->layoutThemeHeaderViewForScrollViewOffset(offset);
    const double y = offset.y;
    const double r = screen->isInitTableViewWithOffsetZero ? 0 : -64;
    auto nav = screen->navigationController();
    auto bar = nav ? nav->navigationBar() : nullptr;
    const auto fade = home::barFade(y, r);
    auto& app = ui::Application::shared();
    const auto& title = screen->currentTitleLabel();
    const auto& circle = screen->loadCircleView();
    const auto& spinner = screen->loadingView();

    if (!fade.pulledDown) {
        screen->alphaValue = fade.alpha;
        app.setStatusBarStyle(
            fade.darkStatusBar ? ui::StatusBarStyle::Default : ui::StatusBarStyle::LightContent, false);
        if (bar) {
            overlay_setBackgroundColor(*bar, ui::Color::rgba(1, 1, 1, fade.alpha));
            // The bar's image fades out as the white background fades in: alpha 0.25 leaves the
            // image at 0.75.
            if (auto image = bgImagView(*bar)) image->setAlpha(1 - fade.alpha);
            bar->setTintColor(ui::Color::white(fade.grey));
        }
        if (!title) return;
        title->setTextColor(ui::Color::white(fade.grey));
        // The list that scrolls is the screen's, made by now: no copy of its owner on every event.
        const auto& made = screen->tableViewIfMade();
        const ui::Rect first = (made ? *made : *screen->tableView()).rectForRow({0, 0});
        // How far the first row lies below the top edge of the list's visible area. With the row
        // at 300, an offset of 236 gives 64 and still shows the child's name; 237 gives 63 and the
        // product name.
        const double top = first.origin.y - y;
        const auto index = screen->tableHeaderView()
                               ? screen->tableHeaderView()->avatarCarousel()->currentItemIndex()
                               : std::int64_t{-1};
        // The const overload is chosen on purpose: the other one advances the rows' generation,
        // which would make the title's cross-fade read the names again on each scroll event.
        const auto& children = std::as_const(*screen).attention();
        if (top >= 64 && !children.empty() && index >= 0 &&
            static_cast<std::size_t>(index) < children.size()) {
            const json::Value& name = home::member(children[static_cast<std::size_t>(index)], "BabyName");
            screen->setCurrentTitleText(name.is_string() ? name.get_ref<const std::string&>()
                                                         : json::getString(name));
        } else {
            screen->setCurrentTitleText(home::kProductName);
        }
        if (circle && !circle->isHidden()) circle->setHidden(true);
        // The list may come to rest beside its resting offset; a pull is over once it is
        // back at or above rest with the spinner stopped.
        if (screen->triggered && !(spinner && spinner->isAnimating())) screen->triggered = false;
        return;
    }

    app.setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    screen->alphaValue = 0;
    if (bar) {
        bar->setTintColor(ui::Color::white());
        if (auto image = bgImagView(*bar)) image->setAlpha(1);
        overlay_setBackgroundColor(*bar, ui::Color::rgba(1, 1, 1, 0));
    }
    if (!title) return;
    title->setTextColor(ui::Color::white());
    if (!screen->correctPosition && screen->titleView()) {
        const double W = screen->titleView()->frame().size.width;
        const auto& other = screen->preOrNextTitleLabel();
        // Two labels cross-fade in the title, so the more opaque one is measured; a tie goes to
        // the other label.
        const auto& shown = other && other->alpha() >= title->alpha() ? other : title;
        const std::string text = shown->text();
        const double w = text.empty() ? 0 : gfx::TextMeasurer::shared().width(text, title->font());
        // Puts the indicators' left edge 35 points before the centred text: a title view 200 wide
        // with text 80 wide gives 100 - 40 - 35 = 25.
        const double x = W * 0.5 - w * 0.5 - 35;
        for (const std::shared_ptr<ui::View>& v :
             {std::static_pointer_cast<ui::View>(circle), std::static_pointer_cast<ui::View>(spinner)}) {
            if (!v) continue;
            auto f = v->frame();
            f.origin.x = x;
            v->setFrame(f);
        }
    }
    const double p = home::pullValue(y, r);
    if (p > 100) {
        if (circle && circle->current() != 100) circle->setCurrent(100);
        // A finger still down only fills the circle. A load already triggered, or a running
        // spinner, blocks a second one while the list stays pulled.
        if (screen->dragging || screen->triggered || (spinner && spinner->isAnimating())) return;
        if (circle) circle->setHidden(true);
        if (spinner) spinner->startAnimating();
        if (auto source = screen->dataSource()) {
            if (auto model = source->model()) model->load(0, false, screen->param());
        }
        screen->triggered = true;
    } else {
        if (circle) {
            // Once a load has been triggered the circle stays hidden, leaving the spinner alone in
            // the same spot as the list slides back.
            if (!screen->triggered && circle->isHidden()) circle->setHidden(false);
            circle->setCurrent(p);
        }
    }
}
