/*
 * Fetches recommended people page by page, shows them as rows and marks a person's row once an
 * invitation is reported back. The model appends each response's entries to its items, and the
 * data source turns those items into rows tagged with their cell class. A tap opens the
 * relationship page, for some rows with a closure that remembers the person's id. When an answer
 * arrives, the model's items change first, then the rows are rebuilt from them and the table
 * reloads.
 */
#include "ViewControllers/Invitation/FriendlyRecommendViewViewController.h"

#include "Reusable/API.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Invitation/ContactCells.h"
#include "ViewControllers/Invitation/ContactListRules.h"
#include "ui/NavigationController.h"

std::shared_ptr<APIRequest> FriendlyRecommendViewModel::makeRequest(const json::Value& parameters) {
    return API::Center::Friend::friendRecommend(parameters);
}

void FriendlyRecommendViewModel::parse(const ApiResult& result) {
    for (const auto& row : json::getArray(result.result, "List")) items().push_back(row);
}

bool FriendlyRecommendViewModel::isFinished(const ApiResult& result) {
    return offset() > json::getInt64(result.result, "Total");
}

// The rows are copies, so a change to the model's items reaches the table only after this has run
// again. A model of another class leaves the rows as they were.
void FriendlyRecommendViewDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    auto page = std::dynamic_pointer_cast<PageModel>(model());
    if (!page) return;
    setItems(invitation::rowsOfClass(page->items(), kFriendlyRecommendViewCell));
}

void FriendlyRecommendViewViewController::viewDidLoad() {
    BaseTableViewController::viewDidLoad();
    setTitle("可能认识的亲友");
    setDataSource(std::make_shared<FriendlyRecommendViewDataSource>(weak_from_this()));
}

void FriendlyRecommendViewViewController::registerCell() {
    tableView()->registerClass<FriendlyRecommendViewCell>(kFriendlyRecommendViewCell);
}

void FriendlyRecommendViewViewController::didSelectObject(const json::Value& object,
                                                          const ui::IndexPath& indexPath) {
    BaseTableViewController::didSelectObject(object, indexPath);
    currentSelectedIndexPath_ = indexPath;
    auto page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::Invitation);
    const std::optional<std::string> userId =
        json::member(object, "UserId") ? std::optional(json::getString(object, "UserId")) : std::nullopt;
    // Rows with another "IsInvite" value open the page without a closure. The captured `self` is a
    // strong reference, so the controller lives at least as long as the closure does.
    if (json::getString(object, "IsInvite") == "0") {
        auto self = std::static_pointer_cast<FriendlyRecommendViewViewController>(shared_from_this());
        page->initWithClosure([self, key = userId.value_or("")](const std::string& type) {
            self->typeHasChangeFor(key, type);
        });
    }
    page->needShowSecondNameLabel = false;
    page->fid = userId;
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void FriendlyRecommendViewViewController::typeHasChange(const std::string& type) {
    auto page = std::dynamic_pointer_cast<PageModel>(dataSource() ? dataSource()->model() : nullptr);
    if (!page || !currentSelectedIndexPath_) return;
    // The stored position is looked up in the current items, which may have shrunk since the tap.
    // A negative row turns into a huge unsigned number and is stopped by the same range check.
    const auto row = static_cast<std::size_t>(currentSelectedIndexPath_->row);
    if (row >= page->items().size()) return;
    typeHasChangeFor(json::getString(page->items()[row], "UserId"), type);
}

void FriendlyRecommendViewViewController::typeHasChangeFor(const std::string& userId,
                                                           const std::string& type) {
    if (type != "2" && type != "3") return;
    auto source = dataSource();
    auto page = std::dynamic_pointer_cast<PageModel>(source ? source->model() : nullptr);
    if (!page) return;
    // Edits a copy, so the model stays untouched when no item matches. Duplicates of the same id
    // are all marked.
    auto items = page->items();
    bool changed = false;
    // The person is found again by id, wherever a reload has put the row since the tap.
    for (auto& item : items) {
        if (item.is_object() && json::getString(item, "UserId") == userId) {
            item["IsInvite"] = "1";
            changed = true;
        }
    }
    if (!changed) return;
    page->setItems(std::move(items));
    source->tableViewWithDidLoadModel(*tableView());
    tableView()->reloadData();
}
