#include "ViewControllers/Invitation/PhoneInviteViewController.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/UINavigationBar+Overlay.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Invitation/ContactCells.h"
#include "ViewControllers/Invitation/ContactListRules.h"
#include "ViewControllers/Invitation/InvitationFamilyViewController.h"
#include "foundation/Text.h"
#include "ui/Animation.h"
#include "ui/Appearance.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Keyboard.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
constexpr double kFlashSeconds = 0.25;
}  // namespace

// --- model, data source, delegate --------------------------------------------------

std::shared_ptr<APIRequest> PhoneInviteViewModel::makeRequest(const json::Value& parameters) {
    return API::Center::Invite::getMobileInfo(parameters);
}

void PhoneInviteViewModel::parse(const ApiResult& result) {
    items().clear();
    items().push_back(result.result);
}

void PhoneInviteViewDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    auto page = std::dynamic_pointer_cast<PageModel>(model());
    if (!page) return;
    setItems(invitation::rowsOfClass(page->items(), kAddressBookInviteCell));
}

void PhoneInviteViewDelegate::scrollViewDidScroll(ui::ScrollView&) {
    if (auto screen = std::dynamic_pointer_cast<PhoneInviteViewController>(controller()))
        if (auto bar = screen->searchBar()) bar->resignFirstResponder();
}

// --- screen --------------------------------------------------------------------------

void PhoneInviteViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    auto table = tableView();
    table->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
    initTitleView();
    showSuggestionMode();
    navigationItem().hidesBackButton = true;
    std::weak_ptr<PhoneInviteViewController> weak =
        std::static_pointer_cast<PhoneInviteViewController>(shared_from_this());
    keyboardObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::kKeyboardWillChangeFrameNotification, [weak](const fnd::Notification& n) {
            if (auto self = weak.lock()) self->onKeyboardWillChangeFrame(n);
        });
}

void PhoneInviteViewController::initTitleView() {
    auto bar = ui::make<ui::SearchBar>(ui::Rect{50, 0, screenWidth() - 100, 44});
    bar->setPlaceholder("请输入手机号码进行邀请");
    bar->setAccessibilityIdentifier("phoneInvite.search");
    bar->setDelegate(std::static_pointer_cast<PhoneInviteViewController>(shared_from_this()));
    bar->setBackgroundColor(ui::Color::clear());
    bar->searchBarStyle = ui::SearchBarStyle::Minimal;
    searchBar_ = bar;
    navigationItem().titleView = bar;
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain,
                                     fnd::weakAction(this, &PhoneInviteViewController::clearDidTap)));
    bar->becomeFirstResponder();
}

void PhoneInviteViewController::registerCell() {
    auto table = tableView();
    table->registerClass<AddressBookInviteCell>(kAddressBookInviteCell);
    table->registerClass<PhoneInviteSearchViewCell>(kPhoneInviteSearchViewCell);
}

std::shared_ptr<BaseTableViewDelegate> PhoneInviteViewController::createDelegate() {
    return std::make_shared<PhoneInviteViewDelegate>(weak_from_this());
}

void PhoneInviteViewController::viewWillAppear(bool animated) {
    BaseTableViewController::viewWillAppear(animated);
    ui::Appearance::shared().barButtonItem.tintColor = ui::Color::fromHex("1c779a");
    if (auto nav = navigationController()) {
        auto& bar = *nav->navigationBar();
        bar.barTintColor = ui::Color::fromHex("f1f1f1");
        overlay_setBackgroundColor(bar, ui::Color::fromHex("f1f1f1"));
    }
}

void PhoneInviteViewController::viewWillDisappear(bool animated) {
    BaseTableViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) {
        auto& bar = *nav->navigationBar();
        bar.setTintColor(ui::Color::black());
        overlay_setBackgroundColor(bar, ui::Color::white());
    }
    ui::Appearance::shared().barButtonItem.tintColor = ui::Color::fromHex("FBBD00");
    if (auto nav = navigationController()) nav->navigationBar()->barTintColor = ui::Color::white();
}

void PhoneInviteViewController::viewDidAppear(bool animated) {
    BaseTableViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = false;
}

void PhoneInviteViewController::viewDidDisappear(bool animated) {
    BaseTableViewController::viewDidDisappear(animated);
    if (auto nav = navigationController()) nav->interactivePopGestureEnabled = true;
}

void PhoneInviteViewController::showSuggestionMode() {
    auto table = tableView();
    auto self = std::static_pointer_cast<PhoneInviteViewController>(shared_from_this());
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
}

// A shown look-up answer gives its table back to the suggestions.
void PhoneInviteViewController::leaveLookUpResult() {
    if (!dataSource()) return;
    setDataSource(nullptr);
    placeholderStates()->endLoading(false);
    view()->bringSubviewToFront(tableView());
    if (auto empty = placeholderStates()->emptyView()) empty->setHidden(true);
    showSuggestionMode();
}

void PhoneInviteViewController::searchBarTextDidChange(ui::SearchBar& bar, const std::string&) {
    leaveLookUpResult();
    const std::string key = invitation::suggestionKey(bar.text());
    if (fnd::text::graphemeCount(key) >= 2) {
        getSearchResultWithKeyString(key);
    } else {
        searchAddressPeople_.clear();
        tableView()->reloadData();
    }
}

void PhoneInviteViewController::searchBarTextDidBeginEditing(ui::SearchBar& bar) {
    const std::string key = invitation::suggestionKey(bar.text());
    if (fnd::text::graphemeCount(key) < 2) return;
    leaveLookUpResult();
    getSearchResultWithKeyString(key);
}

void PhoneInviteViewController::getSearchResultWithKeyString(const std::string& key) {
    searchAddressPeople_.clear();
    for (const auto& person : addressPeople_)
        if (fnd::text::canonicalHasPrefix(person.phone, key)) searchAddressPeople_.push_back(person);
    tableView()->reloadData();
    tableView()->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
}

std::int64_t PhoneInviteViewController::numberOfRows(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(searchAddressPeople_.size());
}

std::shared_ptr<ui::TableViewCell> PhoneInviteViewController::cellForRow(ui::TableView& table,
                                                                         const ui::IndexPath& ip) {
    auto cell = table.dequeueReusableCell(kPhoneInviteSearchViewCell, ip);
    auto row = static_cast<std::size_t>(ip.row);
    if (auto suggestion = std::dynamic_pointer_cast<PhoneInviteSearchViewCell>(cell);
        suggestion && row < searchAddressPeople_.size())
        suggestion->setPerson(searchAddressPeople_[row]);
    return cell;
}

void PhoneInviteViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    // Blanks go with the dashes, so that the length test sees only what is sent.
    const std::string mobile = invitation::typedMobile(bar.text());
    if (fnd::text::graphemeCount(mobile) != 11 || !invitation::isPureInt(mobile)) {
        flashInvitationText("请输入正确的电话号码", kFlashSeconds);
        return;
    }
    bar.resignFirstResponder();
    lookUp(json::Value{{"mobile", mobile}});
}

void PhoneInviteViewController::lookUp(json::Value parameters) {
    auto table = tableView();
    table->setDataSource(std::weak_ptr<ui::TableViewDataSource>());
    table->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
    if (auto empty = placeholderStates()->emptyView()) empty->setHidden(false);
    setParam(std::move(parameters));
    setDataSource(std::make_shared<PhoneInviteViewDataSource>(weak_from_this()));
}

void PhoneInviteViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, false);
    auto row = static_cast<std::size_t>(ip.row);
    if (row >= searchAddressPeople_.size()) return;
    const ABPerson person = searchAddressPeople_[row];
    view()->endEditing(true);
    if (auto window = ui::Application::shared().keyWindow()) window->endEditing(true);
    lookUp(json::Value{{"mobile", person.phone}, {"name", person.nickNmae}});
}

void PhoneInviteViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    // A row without a whole-number state or a number names nobody to invite.
    const auto type = invitation::rowType(object);
    const json::Value* mobileValue = json::member(object, "Mobile");
    if (!type || !mobileValue || mobileValue->is_null()) return;
    const std::string typeText = json::getString(object, "Type");
    std::shared_ptr<RelationshipSettingViewController> page;
    if (typeText == "4") {
        auto user = AppSession::sharedInstance().user();
        const std::optional<std::int64_t> me = user ? user->userId : std::nullopt;
        if (invitation::isOwnRow(object, me)) return;
        page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::FamilyInformation);
        page->fid = json::getString(object, "UserId");
    } else {
        page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::Invitation);
        const std::string mobile = json::getString(*mobileValue);
        std::weak_ptr<PhoneInviteViewController> weak =
            std::static_pointer_cast<PhoneInviteViewController>(shared_from_this());
        page->initWithClosure([weak, mobile](const std::string& changed) {
            if (auto self = weak.lock()) self->typeHasChangeFor(mobile, changed);
        });
        if (json::member(object, "Name")) page->addressBookName = json::getString(object, "Name");
        page->phopneNum = mobile;
    }
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void PhoneInviteViewController::typeHasChange(const std::string& type) {
    auto page = std::dynamic_pointer_cast<PageModel>(dataSource() ? dataSource()->model() : nullptr);
    if (!page || page->items().empty()) return;
    typeHasChangeFor(json::getString(page->items().front(), "Mobile"), type);
}

void PhoneInviteViewController::typeHasChangeFor(const std::string& mobile, const std::string& type) {
    if (type != "2" && type != "3") return;
    auto source = dataSource();
    auto page = std::dynamic_pointer_cast<PageModel>(source ? source->model() : nullptr);
    if (!page || page->items().empty()) return;
    auto items = page->items();
    // Only while the row shown is still the contact that was invited.
    if (!items.front().is_object() || json::getString(items.front(), "Mobile") != mobile) return;
    items.front()["Type"] = type;
    page->setItems(std::move(items));
    source->tableViewWithDidLoadModel(*tableView());
    tableView()->reloadData();
}

void PhoneInviteViewController::onKeyboardWillChangeFrame(const fnd::Notification& notification) {
    const auto& info = notification.userInfo;
    const auto* end = json::member(info, ui::kKeyboardFrameEndUserInfoKey);
    double keyboardTop = ui::Screen::main().bounds.size.height;
    if (end && end->is_object()) keyboardTop = json::getDouble(*end, "y");
    auto table = tableView();
    auto frame = table->frame();
    // The rows end where the keyboard begins.
    frame.size.height = std::max(0.0, std::min(keyboardTop, view()->bounds().size.height) - frame.origin.y);
    table->setFrame(frame);
}

void PhoneInviteViewController::clearDidTap() {
    if (searchBar_) searchBar_->resignFirstResponder();
    if (auto nav = navigationController()) nav->popViewController(true);
}
