/*
 * Shows the member's children and relatives as three table sections built from one server answer.
 * The model keeps that answer as its single item, the data source turns it into rows, and the
 * delegate draws headers from titles that sit at the same index as their sections. Each server row
 * is a copy of the entry with a cell class and a "type" added; a tap is routed by that type and
 * reads its id from the same copy. The second screen gets the relatives' children copied out of
 * the answer at the moment of the tap, so a later reload of the list does not reach it.
 */
#include "ViewControllers/Family/UserFriendViewController.h"

#include "Reusable/API.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"
#include "ViewControllers/Baby/MyBabyDetailViewController.h"
#include "ViewControllers/Family/RelationshipRows.h"
#include "ViewControllers/Family/RelationshipSettingCells.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kBabyChange = "babyChange";

// Works on a copy, so the model's answer stays as the server sent it. An entry that is not an
// object becomes a row with just these two keys, and server values under the same keys are
// overwritten.
json::Value copyAs(const json::Value& entry, const char* type) {
    json::Value row = entry.is_object() ? entry : json::Value::object();
    row["cellClass"] = "UserFriendCell";
    row["type"] = type;
    return row;
}

// Three entries under the key give three typed rows; none gives one placeholder row. The
// placeholder carries no "type", so a tap on it matches no branch in didSelectObject and opens
// nothing.
std::vector<json::Value> sectionRows(const json::Value& answer, const char* key, const char* type,
                                     const char* emptyTitle) {
    std::vector<json::Value> rows;
    for (const auto& entry : json::getArray(answer, key)) rows.push_back(copyAs(entry, type));
    if (rows.empty()) rows.push_back({{"cellClass", "UserFriendMyBabysEmptyCell"}, {"title", emptyTitle}});
    return rows;
}

std::shared_ptr<ui::View> line(double y) {
    auto view = ui::make<ui::View>(ui::Rect{0, y, screenWidth(), 0.5});
    view->setBackgroundColor(ui::Color::fromHex(colorD9D9D9));
    return view;
}

}  // namespace

std::shared_ptr<APIRequest> UserFriendModel::makeRequest(const json::Value& parameters) {
    return API::Center::Baby::getMyFamily(parameters);
}

// Clearing first keeps the list at exactly one item across reloads; the readers take
// items().front(), which would otherwise remain the oldest answer.
void UserFriendModel::parse(const ApiResult& result) {
    items().clear();
    items().push_back(result.result);
}

void UserFriendDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    // Titles and sections must grow in pairs, because viewForHeader looks a title up by section
    // number. The blank first title holds the place of the untitled entry row, so "我的小孩" lands at
    // index 1 and "亲友" at index 2.
    std::vector<std::string> titles{""};
    std::vector<std::vector<json::Value>> sections{{{{"cellClass", "UserFriendCell"},
                                                     {"type", "family"},
                                                     {"image", "child-family"},
                                                     {"title", "亲友的小孩"}}}};
    // Without an answer the table has just the first section, whose row needs no server data.
    auto paged = std::dynamic_pointer_cast<PageModel>(model());
    if (paged && !paged->items().empty()) {
        const json::Value& answer = paged->items().front();
        sections.push_back(sectionRows(answer, "MyBaby", "baby", "你还没有添加小孩哦～"));
        titles.emplace_back("我的小孩");
        sections.push_back(sectionRows(answer, "MyFriend", "friend", "你还没有邀请亲友哦～"));
        titles.emplace_back("亲友");
    }
    setItems(std::move(sections));
    setSections(std::move(titles));
}

// These heights go with the separator positions in viewForHeader: the first section's line is at y
// 15, the others' lower line at the header's 22. Change both places together.
std::optional<double> UserFriendDelegate::heightForHeader(ui::TableView&, std::int64_t section) {
    return section == 0 ? 15.0 : 22.0;
}

std::optional<double> UserFriendDelegate::heightForFooter(ui::TableView&, std::int64_t) {
    return 0.0;
}

std::shared_ptr<ui::View> UserFriendDelegate::viewForHeader(ui::TableView&, std::int64_t section) {
    const double width = screenWidth();
    auto header = ui::make<ui::View>(ui::Rect{0, 0, width, 22});
    header->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto label = ui::make<ui::Label>(ui::Rect{10, 0, width - 15, 22});
    label->setFont(gfx::Font::systemFont(12));
    label->setTextColor(ui::Color::fromHex("a3a3a3"));
    // The title comes from the live data source. If the controller or source has another type, or
    // the section has no title, the header is still returned, with its label left without text.
    if (auto screen = std::dynamic_pointer_cast<BaseTableViewController>(controller())) {
        auto source = std::dynamic_pointer_cast<BaseSectionTableViewDataSource>(screen->dataSource());
        if (source && section >= 0 && section < static_cast<std::int64_t>(source->sections().size()))
            label->setText(source->sections()[static_cast<std::size_t>(section)]);
    }
    header->addSubview(label);
    if (section == 0) {
        header->addSubview(line(15));
    } else {
        header->addSubview(line(0));
        header->addSubview(line(header->frame().size.height));
    }
    return header;
}

void UserFriendViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setVariableHeightRows(false);
    tableView()->setRowHeight(55);
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {kBabyChange, relationship::kFriendsChangeNotification}) {
        // The block holds the page weakly, so it does not keep the page alive, and a notification
        // arriving after the page is gone does nothing.
        observers_.push_back(center.addObserver(name, [weak = fnd::weakFrom(this)](const fnd::Notification&) {
            if (auto self = weak.lock()) self->refresh();
        }));
    }
    setDataSource(std::make_shared<UserFriendDataSource>(weak_from_this()));
}

void UserFriendViewController::registerCell() {
    auto table = tableView();
    (void)registerCellClassWithTable(*table, "UserFriendCell");
    (void)registerCellClassWithTable(*table, "UserFriendMyBabysEmptyCell");
}

std::shared_ptr<BaseTableViewDelegate> UserFriendViewController::createDelegate() {
    return std::make_shared<UserFriendDelegate>(weak_from_this());
}

// Routes by the row's "type"; rows with another type or none are ignored, as are all taps when the
// page is in no navigation stack.
void UserFriendViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    auto nav = navigationController();
    if (!nav) return;
    const std::string type = json::getString(object, "type");
    if (type == "family") {
        auto children = std::make_shared<FamilyBaBbyViewController>(ui::TableViewStyle::Plain);
        auto paged = pageModel();
        // With no answer yet, or no entries under "FamilyBaby", the next page starts with an empty
        // list and covers itself with its empty message.
        if (paged && !paged->items().empty()) {
            for (const auto& child : json::getArray(paged->items().front(), "FamilyBaby"))
                children->items.push_back(child);
        }
        nav->pushViewController(children, true);
    } else if (type == "baby") {
        auto detail = std::make_shared<MyBabyDetailViewController>();
        detail->babyid = json::getInt64(object, "BabyId");
        nav->pushViewController(detail, true);
    } else if (type == "friend") {
        auto page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::FamilyInformation);
        // fid stays unset when the entry has no "UserId", which keeps a missing id distinct from
        // an empty one.
        if (json::member(object, "UserId")) page->fid = json::getString(object, "UserId");
        nav->pushViewController(page, true);
    }
}

// --- relatives' children -------------------------------------------------------------------------

std::shared_ptr<ui::TableView> FamilyBaBbyViewController::tableView() {
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

// The table is the root view itself. tableView() relies on this: it casts view(), and with another
// kind of root it would return null, which viewDidLoad dereferences.
void FamilyBaBbyViewController::loadView() {
    setView(ui::make<ui::TableView>(ui::Screen::main().bounds, style_));
}

void FamilyBaBbyViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto table = tableView();
    table->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    table->setSeparatorColor(ui::Color::fromHex(colorE4E4E4));
    table->setRowHeight(54);
    table->setTableHeaderView(ui::make<ui::View>(ui::Rect{0, 0, screenWidth(), 15}));
    table->setTableFooterView(ui::make<ui::View>(ui::Rect{}));
    setTitle("亲友的小孩");
    (void)registerCellClassWithTable(*table, "UserFriendCell");
    insetBelowBars(*this, *table);
    // One object serves as both data source and delegate. shared_from_this() requires the page to
    // be owned by a shared_ptr already, as it is when made with make_shared.
    auto self = std::static_pointer_cast<FamilyBaBbyViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->reloadData();
}

void FamilyBaBbyViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // This runs at every appearance; the emptyView_ check prevents a second cover. The opener must
    // fill items before the page appears.
    if (items.empty() && !emptyView_) addEmptyView();
}

void FamilyBaBbyViewController::addEmptyView() {
    const ui::Rect bounds = view()->bounds();
    auto cover = ui::make<ui::View>(bounds);
    cover->setBackgroundColor(ui::Color::white());
    auto label = ui::make<ui::Label>(ui::Rect{0, 100, screenWidth(), 38});
    label->setNumberOfLines(2);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::fromHex("cccccc"));
    label->setText(" 你还没有邀请亲友，\n或你邀请的亲友还没有添加小孩。");
    label->setCenter({bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2});
    cover->addSubview(label);
    emptyView_ = cover;
    view()->addSubview(cover);
    view()->bringSubviewToFront(cover);
    // The cover is a subview of the table, so it would move with the content if scrolling stayed
    // on.
    tableView()->setScrollEnabled(false);
}

std::int64_t FamilyBaBbyViewController::numberOfRows(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(items.size());
}

std::shared_ptr<ui::TableViewCell> FamilyBaBbyViewController::cellForRow(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell("UserFriendCell", indexPath);
    if (!cell) return ui::make<ui::TableViewCell>();
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSeparatorInset(ui::EdgeInsets{});
    const auto index = static_cast<std::size_t>(indexPath.row);
    // The row is a copy typed "baby", matching the child rows of the first list. An index past the
    // end or an entry that is not an object yields a row with the type alone.
    json::Value row = index < items.size() && items[index].is_object() ? items[index] : json::Value::object();
    row["type"] = "baby";
    if (auto base = std::dynamic_pointer_cast<BaseTableViewCell>(cell)) base->setInfo(row);
    return cell;
}

void FamilyBaBbyViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Deselecting comes first so the highlight goes away even when a later step returns early: a
    // stale index, a storyboard or scene that fails to load, or a controller of another type.
    table.deselectRow(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= items.size()) return;
    auto board = ui::Storyboard::named("User");
    if (!board.ok()) return;
    auto made = board.value()->instantiateViewController(kFamilyBabyScene);
    if (!made.ok()) return;
    auto detail = std::dynamic_pointer_cast<FamilyBabyDetailViewController>(made.value());
    if (!detail) return;
    detail->babyid = json::getInt64(items[index], "BabyId");
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
