/*
 * Runs the ranking of one period and date, from the opener's values to the table's layout. make()
 * fixes period and date, viewDidLoad turns them into the request's parameters once, and
 * viewWillAppear refits the frames and refreshes. The load callbacks prepare the layout or the
 * error view first and call the shared screen's handler last. Changing the index or date after
 * viewDidLoad therefore does not alter the request.
 */
#include "ViewControllers/Ranking/HappinessRankingRealTimeViewController.h"

#include "Reusable/Constants.h"
#include "ViewControllers/Ranking/HappinessRankingDataSource.h"
#include "log/Log.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"

std::shared_ptr<HappinessRankingRealTimeViewController> HappinessRankingRealTimeViewController::make(
    std::int64_t periodIndex, std::string date) {
    // The range is checked while the index is still signed: cast to std::size_t, -1 would become a
    // huge number.
    if (periodIndex < 0 || periodIndex > 3 || date.empty()) {
        VLOG_WARN("a dated ranking of period index {} {} is not opened", periodIndex,
                  date.empty() ? "without a date" : "at a date");
        return nullptr;
    }
    auto screen = std::make_shared<HappinessRankingRealTimeViewController>();
    screen->setCurrentSelectedIndex(static_cast<std::size_t>(periodIndex));
    screen->setDateString(std::move(date));
    return screen;
}

void HappinessRankingRealTimeViewController::viewDidLoad() {
    HappinessRankingScreen::viewDidLoad();
    // An opener that set an index out of range gets the first period's title rather than none.
    if (currentSelectedIndex_ >= topListDataArray_.size()) {
        VLOG_WARN("dated ranking opened with period index {}", currentSelectedIndex_);
        currentSelectedIndex_ = 0;
    }
    // The array has four titles, so the index must be 0 to 3 by this point.
    setTitle(topListDataArray_[currentSelectedIndex_]);
    setUpRankingLook();
    // "type" counts from 1 while the index counts from 0: index 0 asks for type 1, index 3 for
    // type 4. A date that was not set is sent as empty text.
    param() = json::Value{{"type", currentSelectedIndex_ + 1}, {"date", dateString_.value_or("")}};
    setupTopRefreshControl();
    // shared_from_this needs the screen to be owned by a shared_ptr already, as it is when make()
    // creates it.
    auto self = std::dynamic_pointer_cast<ui::ViewController>(shared_from_this());
    setDataSource(std::make_shared<HappinessRankingRealTimeDataSource>(self));
}

void HappinessRankingRealTimeViewController::viewWillAppear(bool animated) {
    HappinessRankingScreen::viewWillAppear(animated);
    // There is no header before the first content layout or after an empty one; the frames then
    // stay as they are and no refresh is asked for here.
    if (!topItemView_) return;
    auto table = tableView();
    auto frame = table->frame();
    auto nav = navigationController();
    // Under a translucent bar the table starts 64 down and is 64 shorter, so its bottom edge stays
    // at the screen's. Otherwise it starts at 0 with the full screen height.
    if (nav && nav->navigationBar()->translucent) {
        auto header = topItemView_->frame();
        header.size.height = screenWidth() * 204 / 320;
        topItemView_->setFrame(header);
        frame.origin.y = 64;
        frame.size.height = screenHeight() - 64;
    } else {
        frame.origin.y = 0;
        frame.size.height = screenHeight();
    }
    table->setFrame(frame);
    refresh();
}

void HappinessRankingRealTimeViewController::modelDidFinishLoad(Model& model) {
    if (answerIsEmpty()) {
        showEmptyLayout();
    } else {
        // The rows held from before are dropped ahead of the layout change and of the base's
        // handling of this load.
        if (auto source = std::dynamic_pointer_cast<BaseSectionTableViewDataSource>(dataSource())) {
            source->setItems({});
            source->setSections({});
        }
        showContentLayout(screenHeight() - 64);
    }
    HappinessRankingScreen::modelDidFinishLoad(model);
}

void HappinessRankingRealTimeViewController::modelDidFailLoadWithError(Model& model,
                                                                       const fnd::Error& error) {
    // The view is adjusted before the base handles the failure. Each part is checked on its own,
    // so a missing label or image does not stop the others from being set.
    if (error.code == kNoRankingStatus) {
        if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
            if (auto title = place->tipTitleLabel()) title->setText(localizedDescription(error));
            if (auto desc = place->tipDescLabel()) desc->setHidden(true);
            if (auto image = place->tipImageView()) image->setHidden(true);
            place->setUserInteractionEnabled(false);
        }
    } else if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
        // Another failure after a 202 gets the base's look back: picture and retry tap.
        if (auto image = place->tipImageView()) image->setHidden(false);
        place->setUserInteractionEnabled(true);
    }
    HappinessRankingScreen::modelDidFailLoadWithError(model, error);
}

void HappinessRankingRealTimeViewController::addHappinessAction() {
    if (auto nav = navigationController()) nav->pushViewController(makeHelpPage(), true);
}
