/*
 * Runs one table in two modes by swapping its data source and delegate. In history mode the screen
 * itself supplies the rows from storyListArray, while HistoryDelegate forwards selection, header
 * and scrolling back to it. startSearch detaches both, puts the text in param() under "str" and
 * hands over to a SearchStoryViewDataSource, whose finished load arrives in modelDidFinishLoad.
 * Editing the text after that leads back through showHistory. The tag kSearchEmptyLabelTag ties
 * the empty-result label to the code that removes it, and the member's UserId is the key the
 * history is saved under.
 */
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewController.h"

#include <algorithm>

#include "Reusable/AppSession.h"
#include "Reusable/Base/UINavigationBar+Overlay.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewModel.h"
#include "ViewControllers/Discovery/ListenStory/StoryCenterActions.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Appearance.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Hud.h"
#include "ui/Keyboard.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// The history rows' delegate: their selection, the header and the keyboard.
class HistoryDelegate : public ui::TableViewDelegate {
public:
    explicit HistoryDelegate(std::weak_ptr<SearchStoryViewController> screen) : screen_(std::move(screen)) {}
    void didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) override {
        if (auto s = screen_.lock()) s->didSelectHistoryRow(indexPath);
    }
    // Asked anew on each query, so the header collapses to 0 once a reload finds the history
    // empty, or when the screen is gone.
    std::optional<double> heightForHeader(ui::TableView&, std::int64_t) override {
        auto s = screen_.lock();
        return s ? s->historyHeaderHeight() : 0.0;
    }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, std::int64_t) override {
        auto s = screen_.lock();
        return s ? s->historyHeaderView() : nullptr;
    }
    void scrollViewDidScroll(ui::ScrollView&) override {
        if (auto s = screen_.lock()) s->lowerKeyboard();
    }

private:
    // Weak because the screen owns this delegate through historyDelegate_; a strong pointer would
    // form a cycle that keeps both alive.
    std::weak_ptr<SearchStoryViewController> screen_;
};

void flash(const std::string& text, double seconds) {
    if (auto window = ui::Application::shared().keyWindow()) ui::Hud::flash(window, text, seconds);
}

}  // namespace

// Compares whole strings exactly. With {"b", "a"}, adding "c" gives {"c", "b", "a"}, while adding
// "a" returns {"b", "a"} unchanged. No length limit is applied here.
std::vector<std::string> historyAdding(std::vector<std::string> history, const std::string& text) {
    if (std::find(history.begin(), history.end(), text) == history.end())
        history.insert(history.begin(), text);
    return history;
}

// Without user info there is no key, and the history is then neither read from nor written to the
// defaults.
std::optional<std::string> SearchStoryViewController::memberKey() const {
    const auto& info = AppSession::sharedInstance().userInfo;
    if (!info) return std::nullopt;
    return json::getString(*info, "UserId");
}

// Writes the complete list each time, including entries beyond the ten that numberOfRows shows.
// After a clear that is an empty array, which takes the place of the saved one.
void SearchStoryViewController::storeHistory() {
    auto key = memberKey();
    if (!key) return;
    json::Value list = json::Value::array();
    for (const auto& text : storyListArray) list.push_back(text);
    auto& defaults = userDefaults();
    defaults.setArray(*key, std::move(list));
    defaults.synchronize();
}

void SearchStoryViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setSuspensionBtn();
    tableView()->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
    initTitleView();
    auto self = std::static_pointer_cast<SearchStoryViewController>(shared_from_this());
    // Has to exist before showHistory, which hands this pointer to the table.
    historyDelegate_ = std::make_shared<HistoryDelegate>(self);
    showHistory();
    setAutomaticallyAdjustsScrollViewInsets(false);
    navigationItem().hidesBackButton = true;
    if (auto key = memberKey()) {
        if (auto stored = userDefaults().arrayForKey(*key)) {
            std::vector<std::string> texts;
            // The saved list is taken whole or not at all: for ["a", 3] the loop stops at the
            // number and storyListArray stays as it was, rather than keeping just "a".
            bool allTexts = true;
            for (const auto& entry : *stored) {
                if (!entry.is_string()) {
                    allTexts = false;
                    break;
                }
                texts.push_back(entry.get<std::string>());
            }
            if (allTexts) storyListArray = std::move(texts);
        }
    }
    // The screen holds the token and the closure holds the screen weakly, so the observer does not
    // keep the screen alive.
    keyboardToken_ = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::kKeyboardWillChangeFrameNotification, [weak = weakFrom(this)](const fnd::Notification&) {
            // The table keeps the height of the view: the keyboard lies over its lower rows.
            if (auto s = weak.lock()) {
                auto frame = s->tableView()->frame();
                frame.size.height = s->view()->frame().size.height;
                s->tableView()->setFrame(frame);
            }
        });
}

void SearchStoryViewController::registerCell() {
    registerCellClassWithTable(*tableView(), "SearchStoryCell");
}

std::shared_ptr<BaseTableViewDelegate> SearchStoryViewController::createDelegate() {
    return std::make_shared<SearchStoryViewDelegate>(weak_from_this());
}

// Only swaps the source and the delegate. A caller that changes modes while rows are on display
// must reload the table itself, as searchBarTextDidChange does.
void SearchStoryViewController::showHistory() {
    auto table = tableView();
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(
        std::static_pointer_cast<SearchStoryViewController>(shared_from_this())));
    table->setDelegate(historyDelegate_);
}

// The bar leaves 50 points free on either side: on a screen 375 wide it spans 50 to 325. The
// button's closure is weak because the screen's own navigation item holds the button.
void SearchStoryViewController::initTitleView() {
    searchBar = ui::make<ui::SearchBar>(ui::Rect{50, 0, screenWidth() - 100, 44});
    searchBar->setPlaceholder("搜索你想听的故事");
    searchBar->setDelegate(std::static_pointer_cast<SearchStoryViewController>(shared_from_this()));
    searchBar->setBackgroundColor(gfx::Color::clear());
    navigationItem().titleView = searchBar;
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "取消", ui::BarButtonItemStyle::Plain, [weak = weakFrom(this)](ui::BarButtonItem&) {
            if (auto s = weak.lock()) s->clearDidTap();
        }));
}

// The leading :: selects the free function, which this member's name would otherwise hide.
// RandomStoryID is copied into the closure here, so it must be set before viewDidLoad; a later
// change does not reach the button's action.
void SearchStoryViewController::setSuspensionBtn() {
    ::setSuspensionBtn(*view(), [id = RandomStoryID] { return id; });
}

// The bar button tint is set on the shared appearance and the bar colours on the navigation
// controller's bar, so both reach beyond this screen. viewWillDisappear has to set them again for
// the others.
void SearchStoryViewController::viewWillAppear(bool animated) {
    BaseTableViewController::viewWillAppear(animated);
    ui::Appearance::shared().barButtonItem.tintColor = gfx::Color::fromHex("1c779a");
    if (auto nav = navigationController()) {
        nav->navigationBar()->barTintColor = gfx::Color::fromHex("f1f1f1");
        overlay_setBackgroundColor(*nav->navigationBar(), gfx::Color::fromHex("f1f1f1"));
    }
    // In a window now, the bar can take the focus and the keyboard comes up.
    if (searchBar) searchBar->becomeFirstResponder();
}

// Writes fixed colours, not the ones found on entry. The shared tint is set outside the navigation
// check because it does not depend on a navigation controller.
void SearchStoryViewController::viewWillDisappear(bool animated) {
    BaseTableViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTintColor(gfx::Color::black());
        overlay_setBackgroundColor(*nav->navigationBar(), gfx::Color::white(1));
        nav->navigationBar()->barTintColor = gfx::Color::white(1);
    }
    ui::Appearance::shared().barButtonItem.tintColor = gfx::Color::fromHex("FBBD00");
}

// The flag lives on the navigation controller, not on this screen, which is why viewDidDisappear
// has a matching line that turns it on again.
void SearchStoryViewController::viewDidAppear(bool animated) {
    BaseTableViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;
}

void SearchStoryViewController::viewDidDisappear(bool animated) {
    BaseTableViewController::viewDidDisappear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = true;
}

void SearchStoryViewController::lowerKeyboard() {
    if (searchBar) searchBar->resignFirstResponder();
}

void SearchStoryViewController::clearDidTap() {
    // Popping can drop the navigation stack's reference to this screen; the local pointer keeps
    // the object alive until the method returns.
    auto keep = sharedFrom(this);
    lowerKeyboard();
    if (auto nav = navigationController()) nav->popViewController(true);
}

void SearchStoryViewController::searchBarCancelButtonClicked(ui::SearchBar&) {
    clearDidTap();
}

// Serves texts picked from the history, so it neither adds to the list nor saves it.
void SearchStoryViewController::startSearch(const std::string& text) {
    auto table = tableView();
    // The history source and delegate are detached first, so the table stops asking this screen
    // for rows while the results take over.
    table->setDataSource({});
    table->setDelegate({});
    // A fresh object drops whatever an earlier search left behind. It is filled before the source
    // is set, so the text is in place by the time a load can start.
    param() = json::Value::object();
    param()["str"] = text;
    setDataSource(std::make_shared<SearchStoryViewDataSource>(weak_from_this()));
}

void SearchStoryViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    const std::string text = bar.text();
    // Leaves before anything is touched: the keyboard stays up and the table keeps what it shows.
    if (text.empty()) {
        flash("请输入文字进行搜索", 0.25);
        return;
    }
    bar.resignFirstResponder();
    auto table = tableView();
    table->setDataSource({});
    table->setDelegate({});
    param() = json::Value::object();
    param()["str"] = text;
    // The list is moved through historyAdding and back, which avoids copying its strings.
    storyListArray = historyAdding(std::move(storyListArray), text);
    if (!memberKey()) return;
    storeHistory();
    setDataSource(std::make_shared<SearchStoryViewDataSource>(weak_from_this()));
}

// Called from HistoryDelegate, which startSearch detaches from the table during this very
// callback; historyDelegate_ keeps it alive until the call is over.
void SearchStoryViewController::didSelectHistoryRow(const ui::IndexPath& indexPath) {
    tableView()->deselectRow(indexPath, false);
    view()->endEditing(true);
    if (auto window = ui::Application::shared().keyWindow()) window->endEditing(true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The cast to an unsigned type makes a negative row a huge number, so this one test covers
    // both ends of the range.
    if (row >= storyListArray.size()) return;
    const std::string text = storyListArray[row];
    // SearchStoryCell::setInfo reads the bar's text to colour the titles, so the bar must show the
    // picked text before the results are drawn.
    if (searchBar) searchBar->setText(text);
    startSearch(text);
}

// Any edit makes the displayed results stale, so the table goes back to the history at once
// instead of waiting for the next search.
void SearchStoryViewController::searchBarTextDidChange(ui::SearchBar& bar, const std::string&) {
    (void)bar;
    // The results source is not cleared below, so once a search has set one, each further edit
    // passes this check and refreshes the history rows.
    if (!dataSource()) return;
    placeholderStates()->endLoading(false);
    auto table = tableView();
    // Undoes setEmptyPlaceView, which covers the table with the label and turns scrolling off;
    // otherwise the history would sit hidden and fixed behind it.
    if (auto label = table->viewWithTag(kSearchEmptyLabelTag)) label->removeFromSuperview();
    table->setScrollEnabled(true);
    showHistory();
    table->reloadData();
    view()->sendSubviewToBack(table);
}

void SearchStoryViewController::clearTap() {
    lowerKeyboard();
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    auto weak = weakFrom(this);
    sheet->addAction({"清空历史搜索", ui::AlertActionStyle::Destructive, [weak](const ui::AlertAction&) {
                          auto s = weak.lock();
                          // Done before the screen check, because the floating button is shared
                          // and must come back even if this screen has gone in the meantime.
                          StoryPlayButton::sharedInstance().setHidden(false);
                          if (!s) return;
                          s->storyListArray.clear();
                          s->storeHistory();
                          s->tableView()->reloadData();
                      }});
    sheet->addAction({"取消", ui::AlertActionStyle::Cancel,
                      [](const ui::AlertAction&) { StoryPlayButton::sharedInstance().setHidden(false); }});
    // Hidden while the sheet is up, since the button sits on the key window and not inside this
    // screen. Both actions show it again, and an action added later has to do the same.
    StoryPlayButton::sharedInstance().setHidden(true);
    present(sheet, true);
}

// The label is a subview of the table and as large as the screen, moved up by 32 points: at a
// height of 667 its middle lies at 301.5. Scrolling is turned off so that it cannot be dragged
// away.
void SearchStoryViewController::setEmptyPlaceView(const std::string& text) {
    auto label = ui::make<ui::Label>(ui::Rect{0, -32, screenWidth(), screenHeight()});
    label->setBackgroundColor(gfx::Color::fromHex(colorF1F1F1));
    label->setNumberOfLines(0);
    label->setText(text);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(gfx::Color::fromHex("808080"));
    label->setFont(gfx::Font::systemFont(15));
    label->setAlpha(1.0);
    label->setTag(kSearchEmptyLabelTag);
    auto table = tableView();
    table->addSubview(label);
    table->setScrollEnabled(false);
    view()->sendSubviewToBack(table);
}

void SearchStoryViewController::modelDidFinishLoad(Model& model) {
    BaseTableViewController::modelDidFinishLoad(model);
    auto* page = dynamic_cast<PageModel*>(&model);
    auto table = tableView();
    // A model that is not a PageModel is treated like an empty page and gets the empty-result
    // label.
    if (page && !page->items().empty()) {
        if (auto empty = placeholderStates()->emptyView()) empty->setHidden(true);
        // A label from an earlier search without matches would otherwise still cover the new rows.
        if (auto label = table->viewWithTag(kSearchEmptyLabelTag)) label->removeFromSuperview();
        table->setHidden(false);
        table->setScrollEnabled(true);
        return;
    }
    setEmptyPlaceView(kSearchEmptyResultText);
    view()->sendSubviewToBack(table);
}

// Reached for result rows; history rows go through didSelectHistoryRow and start a search instead
// of the player.
void SearchStoryViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    lowerKeyboard();
    StoryPlayer::shareInstance().creatPlayer(json::getString(object, "StoryId"));
}

// ---- history mode ------------------------------------------------------------------------

std::int64_t SearchStoryViewController::numberOfRows(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(std::min<std::size_t>(storyListArray.size(), 10));
}

std::shared_ptr<ui::TableViewCell> SearchStoryViewController::cellForRow(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell("SearchStoryCell", indexPath);
    auto search = std::dynamic_pointer_cast<SearchStoryCell>(cell);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A cell of another class, or a row past the end of the list, goes back without history
    // content.
    if (!search || row >= storyListArray.size()) return cell;
    search->titleLabel->setAttributedText(gfx::AttributedString(storyListArray[row]));
    // Both modes use the same cell class, so a reused cell may still carry a play count; setInfo
    // shows the label again for results.
    search->countLable->setHidden(true);
    return cell;
}

// Builds a new view on each call. Its height of 28 must agree with historyHeaderHeight, which sets
// the room the table gives it.
std::shared_ptr<ui::View> SearchStoryViewController::historyHeaderView() {
    const double w = screenWidth();
    auto header = ui::make<ui::View>(ui::Rect{0, 0, w, 28});
    header->setBackgroundColor(gfx::Color::white(1));
    auto label = ui::make<ui::Label>(ui::Rect{15, 0, w - 30, 28});
    label->setText("历史搜索");
    label->setTextColor(gfx::Color::fromHex("c6c6c6"));
    label->setFont(gfx::Font::systemFont(14));
    label->setNumberOfLines(0);
    // Overlaps the right end of the label: at a width of 375 the label spans 15 to 360 and the
    // button 315 to 375. It is added after the label, so it lies on top and gets the taps.
    auto clear = ui::make<ui::Button>(ui::Rect{w - 60, 0, 60, 28});
    clear->setTitle("清空");
    clear->setTitleColor(gfx::Color::fromHex("c6c6c6"));
    clear->titleLabel()->setFont(gfx::Font::systemFont(14));
    clear->addTarget(this, &SearchStoryViewController::clearTap, ui::ControlEvent::TouchUpInside);
    // Starts at y 28, so it lies just below the header's own area.
    auto line = ui::make<ui::View>(ui::Rect{0, 28, w, 1});
    line->setBackgroundColor(gfx::Color::fromHex("e4e4e4"));
    header->addSubview(label);
    header->addSubview(clear);
    header->addSubview(line);
    return header;
}
