/*
 * Runs the story screen: it loads the lists, covers the table meanwhile and passes stories on to
 * the player or to search. viewDidLoad() builds the parts; refresh() shows the cover bgView, stops
 * scrolling and starts a load. modelDidFinishLoad() takes the cover away and copies the stories to
 * storyItems, while modelDidFailLoadWithError() puts an error into the cover, where a tap calls
 * refresh() again. The first index load with categories fills titleArray and colorArray, from
 * which the delegate builds its bar.
 */
#include "ViewControllers/Discovery/ListenStory/ListenStoryViewController.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryCell.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryModel.h"
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewController.h"
#include "ViewControllers/Discovery/ListenStory/StoryCenterActions.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "foundation/Dispatch.h"
#include "foundation/Random.h"
#include "ui/GestureRecognizer.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kErrorPlaceTag = 3000;
constexpr std::int64_t kEmptyLabelTag = 20000;

}  // namespace

void ListenStoryViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setSuspensionBtn();
    setHeader();
    setTitle(kListenStoryTitle);
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->setBackgroundColor(gfx::Color::fromHex(colorF1F1F1));
    table->setShowsVerticalScrollIndicator(false);
    setDataSource(std::make_shared<ListenStoryDataSource>(weak_from_this()));
    // The cover must exist before createLoadingPlace(), which adds its placeholder to it and
    // otherwise shows none.
    createBgView();
    createLoadingPlace();
    refresh();
    // The button belongs to this screen's own navigation item, so its action holds the screen
    // weakly; a strong reference would let the screen keep itself alive.
    ToolUntil::setBarButtonItem(
        true, gfx::Image::named("backArrow"), weak_from_this(),
        [weak = weakFrom(this)] {
            if (auto self = weak.lock()) self->backDidTap();
        },
        ImageRenderingMode::AlwaysTemplate, -10, navigationItem());
    navigationItem().leftBarButtonItems.back()->setAccessibilityIdentifier("story.back");
}

void ListenStoryViewController::registerCell() {
    // pairStoryRows() puts the same name into each row's cellClass.
    registerCellClassWithTable(*tableView(), "ListenStoryCell");
}

std::shared_ptr<BaseTableViewDelegate> ListenStoryViewController::createDelegate() {
    return std::make_shared<ListenStoryDelegate>(weak_from_this());
}

// The button gets a function, not an id, so the story is drawn from storyItems as they are when it
// is called.
void ListenStoryViewController::setSuspensionBtn() {
    ::setSuspensionBtn(*view(), [self = sharedFrom(this)] { return self->setRandomPalyStory(); });
}

void ListenStoryViewController::setHeader() {
    auto loaded = ui::Nib::loadView<ListenStoryHeadView>("ListenStoryHeadView");
    // Without the nib a bare view stands in: it has no tagged children, so recommendLable becomes
    // null, which modelDidFinishLoad() checks for.
    header = loaded.ok() ? loaded.value() : ui::make<ListenStoryHeadView>();
    header->setFrame({0, 0, screenWidth(), 48});
    if (auto field = header->viewWithTag(1000)) field->setFrame({10, 8, screenWidth() - 20, 32});
    recommendLable = std::dynamic_pointer_cast<ui::Label>(header->viewWithTag(1001));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(this, &ListenStoryViewController::gesterTap);
    header->setUserInteractionEnabled(true);
    header->setAccessibilityIdentifier("story.search");
    tableView()->setTableHeaderView(header);
    ui::addGestureRecognizer(*header, tap);
}

void ListenStoryViewController::refresh() {
    // The first call, whoever makes it, only clears isFresh; loading starts with a later one.
    if (isFresh) {
        isFresh = false;
        return;
    }
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) return;
    if (bgView) {
        bgView->setHidden(false);
        if (auto old = bgView->viewWithTag(kErrorPlaceTag)) old->removeFromSuperview();
    }
    tableView()->setScrollEnabled(false);
    if (loadingView) {
        loadingView->setHidden(false);
        if (auto spinner = loadingView->activityView()) spinner->startAnimating();
    }
    BaseTableViewController::refresh();
}

void ListenStoryViewController::createLoadingPlace() {
    if (errorPlaceView) errorPlaceView->setHidden(true);
    auto place = loadPlaceholderView(this);
    if (!place) place = PlaceholderView::make();
    place->setFrame({0, 166, screenWidth(), screenHeight() - 166});
    if (auto desc = place->tipDescLabel()) desc->setHidden(true);
    if (auto spinner = place->activityView()) spinner->startAnimating();
    if (auto image = place->tipImageView()) image->setImage(imageForLoading());
    if (auto title = place->tipTitleLabel()) title->setText(titleForLoading());
    loadingView = place;
    auto frame = place->frame();
    // The place becomes a child of bgView, so its y counts from the cover's top; of the frame set
    // above only x and the size remain.
    frame.origin.y = -68;
    place->setFrame(frame);
    if (bgView) bgView->addSubview(place);
    tableView()->setScrollEnabled(false);
}

void ListenStoryViewController::createEmptyPlace() {
    if (auto empty = placeholderStates()->emptyView()) empty->setHidden(true);
}

void ListenStoryViewController::createBgView() {
    bgView = ui::make<ui::View>(ui::Rect{0, 112, screenWidth(), screenHeight() - 112});
    bgView->setBackgroundColor(gfx::Color::fromHex(colorF1F1F1));
    bgView->setHidden(true);
    view()->addSubview(bgView);
}

void ListenStoryViewController::createEmptyView() {
    auto label = ui::make<ui::Label>(ui::Rect{0, 114, screenWidth() - 20, screenHeight() - 90 - 114});
    label->setNumberOfLines(0);
    label->setText(kStoryCategoryEmptyText);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(gfx::Color::fromHex(color808080));
    label->setFont(gfx::Font::systemFont(15));
    label->setAlpha(1);
    // modelDidFinishLoad() finds the label by this tag and removes it, so labels do not pile up
    // over several loads.
    label->setTag(kEmptyLabelTag);
    tableView()->addSubview(label);
}

void ListenStoryViewController::modelDidFinishLoad(Model& model) {
    auto table = tableView();
    auto* page = dynamic_cast<PageModel*>(&model);
    // An offset of 10 stands for the first page here. Scrolling must be on before the jump to the
    // top, since the delegate moves the list back to y 50 while it is off.
    if (!table->isScrollEnabled() && page && page->offset() == 10) table->setScrollEnabled(true);
    BaseTableViewController::modelDidFinishLoad(model);
    if (auto empty = table->viewWithTag(kEmptyLabelTag)) empty->removeFromSuperview();
    table->setHidden(false);
    if (bgView) bgView->setHidden(true);
    if (!page) return;
    storyItems = page->items();
    if (storyItems.empty()) createEmptyView();
    // Only a first page with stories, in a list scrolled past 48, jumps back to the top; later
    // pages leave the position alone.
    auto scrollBack = [&] {
        if (page->offset() <= 10 && !storyItems.empty() && table->contentOffset().y > 48)
            setTableViewScrollview();
    };
    if (isStoryCate) {
        scrollBack();
        return;
    }
    // Titles and colours are collected once, or the bar would get each category again on later
    // pages. An answer without categories leaves isFirst set, so the next index load tries again.
    if (!isFirst) return;
    if (auto* index = dynamic_cast<ListenStoryModel*>(page); index && !index->storys().empty()) {
        for (const auto& category : index->storys()) {
            titleArray.push_back(json::getString(category, "Name"));
            colorArray.push_back(gfx::Color::fromHex(json::getString(category, "Color")));
        }
        isFirst = false;
        if (recommendLable) recommendLable->setText(kStorySearchPrompt);
        recommend = index->recommendTitle();
        // The bar is built when the table next asks for its header.
        table->reloadData();
    }
    scrollBack();
}

void ListenStoryViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    createErrorPlaceView();
    topRefreshControl()->endRefreshing();
    // The retry depends on this call: refresh() returns at once while the last state is Loading.
    placeholderStates()->endLoading(true, error);
    auto* page = dynamic_cast<PageModel*>(&model);
    endLoadingWithFull(page ? page->finished() : false);
}

void ListenStoryViewController::createErrorPlaceView() {
    auto place = loadPlaceholderView(this);
    if (!place) place = PlaceholderView::make();
    const double y = tableView()->contentOffset().y;
    if (y > 48) {
        place->setFrame({0, 0, screenWidth(), screenHeight() - 176});
    } else if (y == 0) {
        place->setFrame({0, 0, screenWidth(), screenHeight() - 176 - 30});
    }
    if (auto image = place->tipImageView()) image->setImage(imageForErro());
    if (auto title = place->tipTitleLabel()) title->setText(titleForErro());
    if (auto spinner = place->activityView()) spinner->setHidden(true);
    place->tapGestureRecognizer()->addTarget(this, &ListenStoryViewController::refresh);
    // Only the newest error stays in the cover; refresh() removes it by its tag.
    if (errorPlaceView) errorPlaceView->removeFromSuperview();
    errorPlaceView = place;
    place->setTag(kErrorPlaceTag);
    auto frame = place->frame();
    frame.origin.y = -70;
    place->setFrame(frame);
    if (storyItems.empty()) tableView()->setScrollEnabled(false);
    if (auto error = placeholderStates()->errorView()) error->setHidden(true);
    // The error takes the loading placeholder's place in the cover.
    if (loadingView) {
        if (auto spinner = loadingView->activityView()) spinner->stopAnimating();
        loadingView->setHidden(true);
    }
    // The cover's own visibility is not changed here, so the error is seen only while the cover is
    // shown, as refresh() leaves it.
    if (bgView) bgView->addSubview(place);
}

void ListenStoryViewController::setTableViewScrollview() {
    dispatch::main().after(0.1, [weak = weakFrom(this)] {
        auto self = weak.lock();
        if (!self) return;
        auto table = self->tableView();
        // The rows are counted after the delay, because the list may have changed meanwhile and an
        // empty one has no first row.
        if (table->numberOfRows(0) > 0) table->scrollToRow({0, 0}, ui::TableViewScrollPosition::Top, true);
    });
}

// Picks an id and plays nothing; with no stories loaded it returns the empty string, which also
// keeps the remainder below from dividing by zero.
std::string ListenStoryViewController::setRandomPalyStory() {
    if (storyItems.empty()) return {};
    const auto r = static_cast<std::size_t>(fnd::Random::shared().uniform(storyItems.size()));
    return json::getString(storyItems[r % storyItems.size()], "StoryId");
}

void ListenStoryViewController::goStoryPlayPage(const std::string& storyId) {
    StoryPlayer::shareInstance().creatPlayer(storyId);
}

void ListenStoryViewController::gesterTap() {
    auto search = std::make_shared<SearchStoryViewController>();
    // Both values are set before the push, which may load the search screen's view.
    search->recommendStory = recommend;
    search->RandomStoryID = setRandomPalyStory();
    if (auto nav = navigationController()) nav->pushViewController(search, true);
}

void ListenStoryViewController::backDidTap() {
    // Popping may drop the last other reference to this screen while the method still runs; keep
    // holds it until the end.
    auto keep = sharedFrom(this);
    if (auto nav = navigationController()) {
        if (isDiscoverVC) {
            nav->popToRootViewController(true);
        } else {
            nav->popViewController(true);
        }
    }
    StoryPlayButton::sharedInstance().removeFromSuperview();
}

void ListenStoryViewController::viewDidAppear(bool animated) {
    BaseTableViewController::viewDidAppear(animated);
    // A swipe back would pop the screen without backDidTap(), which also takes the shared play
    // button away, so the gesture is off while this screen shows.
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;
}

void ListenStoryViewController::viewDidDisappear(bool animated) {
    BaseTableViewController::viewDidDisappear(animated);
    // The flag belongs to the navigation controller, not to this screen, so it would otherwise
    // stay off for the other screens there.
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = true;
}
