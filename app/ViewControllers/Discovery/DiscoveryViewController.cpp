/*
 * Loads the module list, cuts it into table sections and routes taps. The model keeps the server's
 * modules as its items; after a load the data source passes them through discoverySections, which
 * puts the family row in front and adds the keys the cell draws from. New marks are kept apart
 * from these rows, in AppDelegate: a tap clears them there and reloads the row, and a notice
 * notification redraws the table through refreshNotic.
 */
#include "ViewControllers/Discovery/DiscoveryViewController.h"

#include "AppDelegate.h"
#include "Reusable/API.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "Reusable/WebAddress.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "ViewControllers/User/AboutViewController.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

// A name added here only lets its row appear; didSelectObject needs a matching branch as well, or
// a tap on the row opens nothing.
const std::vector<std::string>& supportedAppMods() {
    static const std::vector<std::string> mods{"story"};
    return mods;
}

std::vector<std::vector<json::Value>> discoverySections(const std::vector<json::Value>& modules) {
    std::vector<std::vector<json::Value>> sections;
    sections.push_back({json::Value{{"type", "family"}, {"cellClass", "DiscoveryCell"}}});
    // -1 means that no group has been seen yet. Only neighbours are compared, so the groups 1, 1,
    // 2, 1 give three module sections of two, one and one rows.
    std::int64_t group = -1;
    std::vector<json::Value> current;
    std::int64_t position = 0;
    for (const auto& module : modules) {
        // A list entry that is no object has no keys to draw from.
        if (!module.is_object()) continue;
        const auto value = json::getInt64(module, "Group");
        if (group == -1) {
            group = value;
        } else if (value != group) {
            group = value;
            // A run whose modules were all skipped adds no section here. The clear() afterwards
            // puts the moved-from vector back into a known empty state.
            if (!current.empty()) sections.push_back(std::move(current));
            current.clear();
        }
        const auto& mods = supportedAppMods();
        // The skip comes after the group check, so a skipped module still ends a run: groups 1, 2,
        // 1 with the middle one unsupported give two separate sections.
        if (json::getInt64(module, "type") == 1 &&
            std::find(mods.begin(), mods.end(), json::getString(module, "AppMod")) == mods.end())
            continue;
        json::Value row = module;
        row["cellClass"] = "DiscoveryCell";
        // Overwrites the server's lower-case "type", so the test above must read it first. The
        // capitalised "Type" is another key and survives for didSelectObject.
        row["type"] = "discover";
        // Counts only the modules that are kept and does not restart with a new group; the cell
        // picks its separator lines by this number.
        row["index"] = std::to_string(position++);
        current.push_back(std::move(row));
    }
    sections.push_back(std::move(current));
    return sections;
}

std::shared_ptr<APIRequest> DiscoveryModel::makeRequest(const json::Value& parameters) {
    return API::Discover::Index::getModList(parameters)->enableCache();
}

void DiscoveryModel::parse(const ApiResult& result) {
    const json::Value& list = json::getArray(result.result, "DisCover");
    setItems(std::vector<json::Value>(list.begin(), list.end()));
}

void DiscoveryDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    auto page = std::dynamic_pointer_cast<PageModel>(model());
    auto sections = discoverySections(page ? page->items() : std::vector<json::Value>{});
    // One blank title per section. The size has to be read before the sections are moved away on
    // the next line.
    setSections(std::vector<std::string>(sections.size(), ""));
    setItems(std::move(sections));
}

std::shared_ptr<ui::View> DiscoveryDelegate::viewForHeader(ui::TableView&, std::int64_t) {
    return ui::make<ui::View>(ui::Rect{});
}

void DiscoveryViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setVariableHeightRows(false);
    auto table = tableView();
    table->setRowHeight(52.0);
    // The table's top edge at the top of the view: the bar is made opaque once the tab has
    // shown, and the navigation controller then lays the view out below it.
    auto frame = table->frame();
    frame.origin.y = 0;
    table->setFrame(frame);
    setDataSource(std::make_shared<DiscoveryDataSource>(weak_from_this()));
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // The callback holds the page weakly, so the observer does not keep it alive, and a
    // notification arriving after its end does nothing.
    notice_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kNoticeNotification, [weak = weakFrom(this)](const fnd::Notification&) {
            if (auto self = weak.lock()) self->refreshNotic();
        });
}

void DiscoveryViewController::registerCell() {
    registerCellClassWithTable(*tableView(), "DiscoveryCell");
}

std::shared_ptr<BaseTableViewDelegate> DiscoveryViewController::createDelegate() {
    return std::make_shared<DiscoveryDelegate>(weak_from_this());
}

void DiscoveryViewController::viewDidAppear(bool animated) {
    BaseTableViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->navigationBar()->translucent = false;
}

void DiscoveryViewController::refreshNotic() {
    auto source = std::dynamic_pointer_cast<DiscoveryDataSource>(dataSource());
    // Until sections have been set there is no first row, and reloading row 0 of section 0 would
    // name one that does not exist.
    if (!source || source->items().empty()) return;
    auto table = tableView();
    (void)table->reloadRows({{0, 0}}, ui::TableViewRowAnimation::None);
    table->reloadData();
}

void DiscoveryViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void DiscoveryViewController::didSelectObject(const json::Value& row, const ui::IndexPath& indexPath) {
    // Keeps the page alive to the end of the method, whatever the calls below release.
    auto keep = sharedFrom(this);
    auto table = tableView();
    table->deselectRow(indexPath, true);
    auto delegate = AppDelegate::shared();
    if (indexPath.section == 0) {
        // The mark must be cleared before the row is reloaded, because the cell reads it from the
        // delegate while drawing.
        if (delegate && delegate->feedNoitceData) (*delegate->feedNoitceData)["IsNew"] = "0";
        if (delegate) delegate->refreshDiscoverTabbarItemNotice();
        (void)table->reloadRows({indexPath}, ui::TableViewRowAnimation::None);
        auto timeline = std::make_shared<TimeLineViewController>();
        timeline->hidesBottomBarWhenPushed = true;
        push(timeline);
        return;
    }
    const std::string id = json::getString(row, "Id");
    if (delegate && json::member(row, "Id")) {
        // Entries are taken by reference so that the change reaches the delegate's list. There is
        // no break: each new entry with this id is cleared and reported.
        for (auto& entry : delegate->discoverList) {
            if (json::getString(entry, "Id") != id || json::getInt64(entry, "IsNew") != 1) continue;
            entry["IsNew"] = "0";
            // Both callbacks are empty: the local mark is cleared without waiting for the answer
            // and stays cleared if the request fails.
            API::Discover::Index::clearDiscoverDot({{"mid", id}})
                ->perform([](const ApiResult&) {}, [](const APIError&) {});
            delegate->refreshDiscoverTabbarItemNotice();
            (void)table->reloadRows({indexPath}, ui::TableViewRowAnimation::None);
        }
    }
    // A module that says nothing of its kind opens nothing.
    if (!json::member(row, "Type")) return;
    if (json::getInt64(row, "Type") == 0) {
        // The in-app web page, only over http(s).
        auto page = std::make_shared<AboutViewController>();
        page->url = webAddressOrEmpty(json::getString(row, "Link"));
        if (json::member(row, "Name")) page->setTitle(json::getString(row, "Name"));
        page->hidesBottomBarWhenPushed = true;
        push(page);
        return;
    }
    if (json::getString(row, "AppMod") == "story") {
        auto stories = std::make_shared<ListenStoryViewController>();
        stories->isDiscoverVC = true;
        push(stories);
    }
}
