/*
 * Shows the uploaded contacts in an indexed table and lets the member search them in place. The
 * model sorts the answer into three lists, the data source turns these into sections, and the
 * screen keeps its own copies of the lists once a load finishes. A search filters those copies and
 * puts the matches into the model's items; leaving the search, emptying its text or finding
 * nothing puts the full rows back. The search state is spread over the status view, the mask, the
 * label inside it and needRsetNavigationBar_, so the search bar callbacks and the mask tap have to
 * change them together.
 */
#include "ViewControllers/Invitation/AddressBookInviteViewController.h"

#include <algorithm>

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Invitation/ContactListRules.h"
#include "ui/Animation.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr double kSearchBarHeight = 44;
constexpr double kBarAnimationSeconds = 0.2;
constexpr double kDimmedAlpha = 0.3;

}  // namespace

// --- model -----------------------------------------------------------------------------

std::shared_ptr<APIRequest> AddressBookInviteModel::makeRequest(const json::Value& parameters) {
    return API::Center::Invite::sendAddressList2(parameters);
}

json::Value AddressBookInviteModel::addPinyin(const json::Value& row) {
    return invitation::addPinyin(row);
}

// Only the new rows are sorted among themselves; they go behind what the list already holds, so
// two calls give two sorted runs and not one merged order.
void AddressBookInviteModel::appendSortedRows(const json::Value& rows, std::int64_t type) {
    auto sorted = invitation::sortedContactRows(rows);
    auto& list = type == 1 ? items() : type == 2 ? familyList_ : userList_;
    list.insert(list.end(), std::make_move_iterator(sorted.begin()), std::make_move_iterator(sorted.end()));
}

void AddressBookInviteModel::parse(const ApiResult& result) {
    const json::Value& r = result.result;
    appendSortedRows(json::getArray(r, "Family"), 2);
    appendSortedRows(json::getArray(r, "User"), 3);
    const json::Value& list = json::getArray(r, "List");
    // "Family" and "User" are sorted for every answer, "List" only for a cached answer or at
    // offset 0. A fresh answer at offset 1 or more is appended in the server's order, so rows
    // already on show keep their places.
    if (!isCachedAnswer(result) && offset() >= 1) {
        for (const auto& row : list) items().push_back(row);
    } else {
        appendSortedRows(list, 1);
    }
}

// --- data source -------------------------------------------------------------------------

void AddressBookInviteDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    // The casts let the data source do nothing when the screen is gone or another model is set.
    // Otherwise it rebuilds titles and rows from the model's current lists, so changed items only
    // show after this call and a reload.
    auto screen = std::dynamic_pointer_cast<AddressBookInviteViewController>(viewController());
    if (!screen) return;
    auto contacts = std::dynamic_pointer_cast<AddressBookInviteModel>(model());
    if (!contacts) return;
    contacts->setDelegate(std::static_pointer_cast<ModelDelegate>(screen));
    auto built =
        invitation::buildContactSections(contacts->familyList(), contacts->userList(), contacts->items(),
                                         needShowSections_, kAddressBookInviteCell);
    // Titles and rows come from the same build and must be replaced together, since a section
    // number is used to look up both.
    setSections(std::move(built.titles));
    setItems(std::move(built.rows));
}

// The search entry comes first, which puts each title's index one ahead of its section: with
// sections "+" and "A", the "A" entry has index 2 but belongs to section 1.
std::vector<std::string> AddressBookInviteDataSource::sectionIndexTitles(ui::TableView&) {
    std::vector<std::string> titles{ui::kTableViewIndexSearch};
    titles.insert(titles.end(), sections().begin(), sections().end());
    return titles;
}

std::int64_t AddressBookInviteDataSource::sectionForSectionIndexTitle(ui::TableView&,
                                                                      const std::string& title,
                                                                      std::int64_t index) {
    // The section is therefore looked up by title and not by `index`. A result equal to the
    // section count names no section; at index 0 that is the search entry, and the search bar
    // takes the focus instead.
    const std::int64_t section = invitation::sectionForIndexTitle(sections(), title);
    if (section == static_cast<std::int64_t>(sections().size()) && index == 0) {
        if (auto screen = std::dynamic_pointer_cast<AddressBookInviteViewController>(viewController()))
            if (auto bar = screen->searchBar()) bar->becomeFirstResponder();
    }
    return section;
}

// --- delegate ---------------------------------------------------------------------------------

std::shared_ptr<ui::View> AddressBookInvitelDelegate::viewForHeader(ui::TableView&, std::int64_t section) {
    auto label = ui::make<ui::Label>(ui::Rect{30, 0, screenWidth() - 50, 22});
    label->setTextColor(ui::Color::fromHex(color808080));
    label->setFont(gfx::Font::systemFont(14));
    auto list = std::dynamic_pointer_cast<BaseTableViewController>(controller());
    auto sections =
        list ? std::dynamic_pointer_cast<BaseSectionTableViewDataSource>(list->dataSource()) : nullptr;
    // The section is checked for a negative value before the cast to an unsigned index. A section
    // out of range, or a missing data source, still gets a header, only without text.
    if (sections && !sections->sections().empty() && section >= 0 &&
        section < static_cast<std::int64_t>(sections->sections().size()))
        label->setText(
            invitation::sectionHeaderText(sections->sections()[static_cast<std::size_t>(section)]));
    label->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    return label;
}

// Scrolling puts the keyboard away but leaves the search itself alone: text, filtered rows and
// hidden navigation bar stay. Nothing happens until the keyboard has finished appearing, because
// the flag is set by its did-show notification.
void AddressBookInvitelDelegate::scrollViewDidScroll(ui::ScrollView&) {
    auto screen = std::dynamic_pointer_cast<AddressBookInviteViewController>(controller());
    if (!screen || !screen->keyBoardDidShow()) return;
    if (auto bar = screen->searchBar()) {
        bar->setShowsCancelButton(false, false);
        bar->resignFirstResponder();
    }
}

// --- screen -----------------------------------------------------------------------------------

AddressBookInviteViewController::~AddressBookInviteViewController() = default;

std::shared_ptr<AddressBookInviteDataSource> AddressBookInviteViewController::contactsDataSource() const {
    return std::dynamic_pointer_cast<AddressBookInviteDataSource>(dataSource());
}

// Under a translucent navigation bar the content starts at the top of the window, so views have to
// begin 64 points down; otherwise they begin at 0.
double AddressBookInviteViewController::navigationOffset() {
    auto nav = navigationController();
    return nav && nav->navigationBar()->translucent ? 64.0 : 0.0;
}

void AddressBookInviteViewController::registerCell() {
    tableView()->registerClass<AddressBookInviteCell>(kAddressBookInviteCell);
}

std::shared_ptr<BaseTableViewDelegate> AddressBookInviteViewController::createDelegate() {
    return std::make_shared<AddressBookInvitelDelegate>(weak_from_this());
}

// The contacts must be set before the view loads, because the request parameters and the choice
// between table and empty message are both made here from addressPeople_.
void AddressBookInviteViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    needRsetNavigationBar_ = false;
    view()->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto table = tableView();
    table->sectionIndexColor = ui::Color::fromHex(color808080);
    table->sectionIndexBackgroundColor = ui::Color::clear();
    setTitle("通讯录");
    // Has to run before the check of "names" below, which reads the parameters it sets.
    getParam();
    const double width = screenWidth();
    if (!json::getArray(param(), "names").empty()) {
        statusView_ = ui::make<ui::View>(ui::Rect{0, 0, width, 20});
        statusView_->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
        statusView_->setHidden(true);
        view()->addSubview(statusView_);
        // Reached only with contacts at hand. Without them no data source is set here, the table
        // is hidden and the message takes its place.
        setDataSource(std::make_shared<AddressBookInviteDataSource>(weak_from_this()));
        return;
    }
    auto bounds = ui::Screen::main().bounds;
    bounds.origin.y = -20;
    noResultLabel_ = ui::make<ui::Label>(bounds);
    noResultLabel_->setNumberOfLines(0);
    noResultLabel_->setText("你还没有通讯录信息\n或者你没有授权通讯录");
    noResultLabel_->setTextAlignment(gfx::TextAlignment::Center);
    noResultLabel_->setTextColor(ui::Color::fromHex(color808080));
    noResultLabel_->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    noResultLabel_->setFont(gfx::Font::systemFont(17));
    noResultLabel_->setAlpha(1);
    table->setHidden(true);
    view()->addSubview(noResultLabel_);
}

// The flag is set before the base class runs, so hasContent() is already true should it be asked
// during that call.
void AddressBookInviteViewController::modelDidFinishLoad(Model& model) {
    contactsAnswered_ = true;
    BaseTableViewController::modelDidFinishLoad(model);
    initSearchBar();
    initMaskView();
    if (auto contacts = std::dynamic_pointer_cast<AddressBookInviteModel>(
            contactsDataSource() ? contactsDataSource()->model() : nullptr)) {
        // These copies are the full lists that searches filter and restTableViewDataSoure()
        // restores; the model's items are overwritten by matches while a search is on.
        items_ = contacts->items();
        userList_ = contacts->userList();
        familyList_ = contacts->familyList();
    }
}

// Runs after each finished load, and the guard keeps the first bar along with its text and focus.
void AddressBookInviteViewController::initSearchBar() {
    if (searchBar_) return;
    const double width = screenWidth();
    auto bar = ui::make<ui::SearchBar>(ui::Rect{0, navigationOffset(), width, kSearchBarHeight});
    bar->setPlaceholder("搜索");
    bar->setAccessibilityIdentifier("contacts.search");
    bar->setDelegate(std::static_pointer_cast<AddressBookInviteViewController>(shared_from_this()));
    bar->setCancelButtonTitle("取消");
    bar->setCancelButtonTitleColor(ui::Color::blue());
    view()->addSubview(bar);
    searchBar_ = bar;
    bar->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    // Moves the table below the new bar; until then it has the frame the base class gave it.
    placeViews(false);
}

// Builds the invisible layer that dims the list during a search and carries the "无结果" label. It
// needs no data, and both alphas start at 0, so nothing shows before the search begins.
void AddressBookInviteViewController::initMaskView() {
    auto bounds = ui::Screen::main().bounds;
    auto mask = ui::make<ui::View>(bounds);
    mask->setBackgroundColor(ui::Color::black());
    mask->setAlpha(0);
    mask->setAccessibilityIdentifier("contacts.mask");
    auto label = ui::make<ui::Label>(bounds);
    label->setCenter(mask->center());
    label->setText("无结果");
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTextColor(ui::Color::fromHex(color808080));
    label->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    label->setFont(gfx::Font::systemFont(17));
    label->setAlpha(0);
    mask->addSubview(label);
    // From here on noResultLabel_ means the label inside the mask and no longer the empty message
    // of viewDidLoad().
    noResultLabel_ = label;
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(this, &AddressBookInviteViewController::maskViewTap);
    ui::addGestureRecognizer(*mask, tap);
    auto frame = mask->frame();
    // 64 is where the search bar ends in the search layout (20 + 44), so the mask covers the table
    // and leaves the bar free to be used.
    frame.origin.y = 64;
    mask->setFrame(frame);
    maskView_ = mask;
    view()->addSubview(mask);
    // The keyboard may already be up when the contacts arrive, and then no further frame change
    // would come to place the label; its current frame is used instead. With no keyboard the
    // bottom of the screen serves.
    const auto& keyboard = ui::Keyboard::shared();
    placeNoResultLabel(keyboard.isVisible() ? keyboard.frame().minY() : bounds.maxY());
}

void AddressBookInviteViewController::placeNoResultLabel(double keyboardTop) {
    // The label is only sized while it is a child of the mask, so the empty message, a child of
    // the main view, keeps its own frame.
    if (!maskView_ || !noResultLabel_ || noResultLabel_->superview() != maskView_) return;
    const ui::Rect mask = maskView_->bounds();
    const double top = maskView_->convertRectToView(mask, nullptr).minY();
    // With the mask's top at 64 and the keyboard's at 451 the label is 387 high. The clamp gives 0
    // for a keyboard top above the mask and never more than the mask's height.
    noResultLabel_->setFrame({0, 0, mask.size.width, std::clamp(keyboardTop - top, 0.0, mask.size.height)});
}

// On a screen 667 high with a translucent navigation bar, the normal layout puts the search bar at
// 64 and the table at 108 with height 559. The search layout puts them at 20 and 64, with a table
// height of 603.
void AddressBookInviteViewController::placeViews(bool searchLayout) {
    const double height = ui::Screen::main().bounds.size.height;
    const double barTop = searchLayout ? 20 : navigationOffset();
    if (searchBar_) {
        auto f = searchBar_->frame();
        f.origin.y = barTop;
        searchBar_->setFrame(f);
    }
    auto table = tableView();
    auto f = table->frame();
    f.origin.y = barTop + kSearchBarHeight;
    f.size.height = height - f.origin.y;
    table->setFrame(f);
}

// Showing the navigation bar and leaving the search layout are one step, so `show` is inverted for
// placeViews(). The block holds the screen weakly and does nothing if it has gone.
void AddressBookInviteViewController::animationShowNavigationBar(bool show) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(!show, true);
    std::weak_ptr<AddressBookInviteViewController> weak =
        std::static_pointer_cast<AddressBookInviteViewController>(shared_from_this());
    ui::Animator::animate(kBarAnimationSeconds, [weak, show] {
        if (auto self = weak.lock()) self->placeViews(!show);
    });
}

void AddressBookInviteViewController::viewWillAppear(bool animated) {
    BaseTableViewController::viewWillAppear(animated);
    // A search left open by moving to another page gets its layout back. viewWillDisappear()
    // showed the navigation bar for that page without clearing the flag, which is how the search
    // is remembered.
    if (needRsetNavigationBar_) animationShowNavigationBar(false);
    std::weak_ptr<AddressBookInviteViewController> weak =
        std::static_pointer_cast<AddressBookInviteViewController>(shared_from_this());
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The three tokens are held only between appearing and disappearing, so keyboard movements on
    // another page don't reach this screen.
    keyboardShown_ = center.addObserver(ui::kKeyboardDidShowNotification, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->keyboardDidShowNotification();
    });
    keyboardHidden_ = center.addObserver(ui::kKeyboardDidHideNotification, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->keyboardDidHideNotification();
    });
    // The "无结果" label follows the keyboard, in the keyboard's own movement.
    keyboardMoves_ =
        center.addObserver(ui::kKeyboardWillChangeFrameNotification, [weak](const fnd::Notification& n) {
            auto self = weak.lock();
            const auto end = ui::Keyboard::frameFromUserInfo(n.userInfo);
            // Without an end frame in the notification there is no position to move to, and the
            // label stays put. A missing duration counts as 0.
            if (!self || !end) return;
            const double duration =
                json::optDouble(n.userInfo, ui::kKeyboardAnimationDurationUserInfoKey).value_or(0);
            ui::Animator::animate(duration, [weak, top = end->minY()] {
                if (auto screen = weak.lock()) screen->placeNoResultLabel(top);
            });
        });
}

void AddressBookInviteViewController::viewWillDisappear(bool animated) {
    BaseTableViewController::viewWillDisappear(animated);
    if (needRsetNavigationBar_) animationShowNavigationBar(true);
    keyboardShown_.reset();
    keyboardHidden_.reset();
    keyboardMoves_.reset();
}

void AddressBookInviteViewController::keyboardDidShowNotification() {
    keyBoardDidShow_ = true;
}
void AddressBookInviteViewController::keyboardDidHideNotification() {
    keyBoardDidShow_ = false;
}

void AddressBookInviteViewController::restyleCancelButton(const ui::Color& color) {
    if (!searchBar_) return;
    searchBar_->setCancelButtonTitle("取消");
    searchBar_->setCancelButtonTitleColor(color);
}

// Ends the search layout but leaves the text in the bar; searchBarTextDidBeginEditing() uses it to
// search again. Cancelling, by contrast, empties it.
void AddressBookInviteViewController::maskViewTap() {
    needRsetNavigationBar_ = false;
    if (statusView_) statusView_->setHidden(true);
    if (maskView_) maskView_->setAlpha(0);
    if (noResultLabel_) noResultLabel_->setAlpha(0);
    if (searchBar_) {
        searchBar_->resignFirstResponder();
        searchBar_->setShowsCancelButton(false, true);
    }
    tableView()->sectionIndexColor = ui::Color::fromHex(color808080);
    animationShowNavigationBar(true);
}

void AddressBookInviteViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    // Set for as long as the search layout is on. It makes viewWillDisappear() and
    // viewWillAppear() show and hide the navigation bar around a visit to another page.
    needRsetNavigationBar_ = true;
    animationShowNavigationBar(false);
    if (statusView_) statusView_->setHidden(false);
    bar.setShowsCancelButton(true, true);
    restyleCancelButton(ui::Color::fromHex(color1C779A));
    // The dimmed mask comes first, as for an empty search. Text left from an earlier search is
    // then searched at once, which either removes the mask or makes it opaque.
    if (maskView_) {
        maskView_->setAlpha(kDimmedAlpha);
        view()->bringSubviewToFront(maskView_);
    }
    if (noResultLabel_) noResultLabel_->setAlpha(0);
    if (!bar.text().empty()) getSearchResultWithKeyString(bar.text());
}

void AddressBookInviteViewController::searchBarTextDidChange(ui::SearchBar& bar, const std::string&) {
    const std::string text = bar.text();
    if (!text.empty()) {
        getSearchResultWithKeyString(text);
        return;
    }
    // A visible status view marks a running search. Text that becomes empty outside one, as when
    // cancelling clears the bar, needs no dimming and no reload.
    if (!statusView_ || statusView_->isHidden()) return;
    if (maskView_) maskView_->setAlpha(kDimmedAlpha);
    if (noResultLabel_) noResultLabel_->setAlpha(0);
    tableView()->sectionIndexColor = ui::Color::fromHex(color808080);
    if (maskView_) view()->bringSubviewToFront(maskView_);
    // Sections are switched on before the rebuild, because restTableViewDataSoure() builds with
    // whatever setting it finds.
    if (auto source = contactsDataSource()) source->setNeedShowSections(true);
    restTableViewDataSoure();
}

// Only the keyboard and the cancel button go. The filtered rows and the search layout stay so that
// the matches can be read.
void AddressBookInviteViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    bar.setShowsCancelButton(false, true);
    bar.resignFirstResponder();
}

void AddressBookInviteViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    needRsetNavigationBar_ = false;
    animationShowNavigationBar(true);
    // Hidden before the text is cleared further down, so that a text change reported for it stops
    // at the check in searchBarTextDidChange() and can't dim the list again.
    if (statusView_) statusView_->setHidden(true);
    if (auto source = contactsDataSource()) source->setNeedShowSections(true);
    if (maskView_ && maskView_->alpha() > 0) {
        maskView_->setAlpha(0);
        if (noResultLabel_) noResultLabel_->setAlpha(0);
    }
    restTableViewDataSoure();
    tableView()->sectionIndexColor = ui::Color::fromHex(color808080);
    bar.resignFirstResponder();
    bar.setText("");
    bar.setShowsCancelButton(false, true);
}

// "mobiles" and "names" run in parallel: position i of both belongs to the same entry. A contact
// with two numbers therefore has its name in the list twice, and neither list may be filtered
// alone.
void AddressBookInviteViewController::getParam() {
    json::Value mobiles = json::Value::array();
    json::Value names = json::Value::array();
    for (const auto& person : addressPeople_) {
        mobiles.push_back(person.phone);
        names.push_back(person.nickNmae);
    }
    setParam(json::Value{{"mobiles", std::move(mobiles)}, {"names", std::move(names)}, {"type", "0"}});
}

void AddressBookInviteViewController::restTableViewDataSoure() {
    auto source = contactsDataSource();
    if (!source) return;
    // Only the items need restoring, since a search doesn't touch the model's family and user
    // lists. They are copied, so items_ stays complete for the next search.
    if (auto page = std::dynamic_pointer_cast<PageModel>(source->model())) page->setItems(items_);
    source->tableViewWithDidLoadModel(*tableView());
    tableView()->reloadData();
}

std::vector<json::Value> AddressBookInviteViewController::filterRowsWithKeyString(
    const std::string& text, const std::vector<json::Value>& rows) {
    return invitation::filterRowsWithKeyString(text, rows);
}

void AddressBookInviteViewController::getSearchResultWithKeyString(const std::string& text) {
    auto source = contactsDataSource();
    if (!source) return;
    // The screen's full copies are searched, not the model's items, which may hold the last
    // matches. Going from "ab" back to "a" thus finds rows that "ab" had dropped. Matches keep the
    // order family, users, items.
    std::vector<json::Value> matches = filterRowsWithKeyString(text, familyList_);
    for (auto* list : {&userList_, &items_}) {
        auto more = filterRowsWithKeyString(text, *list);
        matches.insert(matches.end(), std::make_move_iterator(more.begin()),
                       std::make_move_iterator(more.end()));
    }
    auto table = tableView();
    if (!matches.empty()) {
        if (maskView_) maskView_->setAlpha(0);
        // The index is made invisible along with the sections, as a flat list of matches has no
        // letters to jump to.
        table->sectionIndexColor = ui::Color::clear();
        source->setNeedShowSections(false);
        if (auto page = std::dynamic_pointer_cast<PageModel>(source->model()))
            page->setItems(std::move(matches));
        source->tableViewWithDidLoadModel(*table);
        table->reloadData();
        return;
    }
    // The label lies inside the mask, so both must be opaque for "无结果" to be read. The full list
    // is restored underneath, ready for when the mask goes.
    if (maskView_) maskView_->setAlpha(1);
    if (noResultLabel_) noResultLabel_->setAlpha(1);
    table->sectionIndexColor = ui::Color::fromHex(color808080);
    source->setNeedShowSections(true);
    restTableViewDataSoure();
    if (maskView_) view()->bringSubviewToFront(maskView_);
}

void AddressBookInviteViewController::didSelectObject(const json::Value& object,
                                                      const ui::IndexPath& indexPath) {
    tableView()->deselectRow(indexPath, true);
    BaseTableViewController::didSelectObject(object, indexPath);
    // The selection is recorded before the checks below, so it changes even for a tap that opens
    // no page.
    currentSelectedIndexPath_ = indexPath;
    currnetSelectedIndexPhoneString_ = json::getString(object, "Mobile");
    // A row without a whole-number state or without a number names nobody to open.
    const json::Value* mobileValue = json::member(object, "Mobile");
    if (!invitation::rowType(object) || !mobileValue || mobileValue->is_null()) return;
    std::shared_ptr<RelationshipSettingViewController> page;
    if (json::getString(object, "Type") == "4") {
        auto user = AppSession::sharedInstance().user();
        const std::optional<std::int64_t> me = user ? user->userId : std::nullopt;
        // The member's own row opens nothing. Without a signed-in user `me` is empty and the
        // decision rests with isOwnRow().
        if (invitation::isOwnRow(object, me)) return;
        page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::FamilyInformation);
        if (json::member(object, "UserId")) page->fid = json::getString(object, "UserId");
    } else {
        page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::Invitation);
        const std::string mobile = json::getString(*mobileValue);
        auto self = std::static_pointer_cast<AddressBookInviteViewController>(shared_from_this());
        // The number is captured with the closure, so an answer marks the contact this page was
        // opened for even if another row has been tapped since. The closure also keeps this screen
        // alive for as long as it exists.
        page->initWithClosure(
            [self, mobile](const std::string& type) { self->typeHasChangeFor(mobile, type); });
        if (json::member(object, "Name")) page->addressBookName = json::getString(object, "Name");
        page->phopneNum = mobile;
    }
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void AddressBookInviteViewController::typeHasChange(const std::string& type) {
    // Nothing has been tapped yet, so there is no contact the answer could belong to.
    if (!currnetSelectedIndexPhoneString_) return;
    typeHasChangeFor(*currnetSelectedIndexPhoneString_, type);
}

void AddressBookInviteViewController::typeHasChangeFor(const std::string& mobile, const std::string& type) {
    // Only "2" and "3" mark the number; any other answer leaves table and list as they are.
    if (type != "2" && type != "3") return;
    restTableViewDataSoure();
    // Added before the reload, so that rows drawn by it can already find the number in
    // currentNeedChangeStatusMobileArray(). A number answered twice is stored twice.
    currentNeedChangeStatusMobileArray_.push_back(mobile);
    tableView()->reloadData();
}
