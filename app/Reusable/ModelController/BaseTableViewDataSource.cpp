/*
 * Answers a table's questions from JSON rows held in memory: how many there are, which one sits at
 * an index path, and which cell or node draws it. The base class holds no rows; the flat and the
 * sectioned list override the counts and rowAtIndexPath, on which the object lookup and the cell
 * builders rest. Each row names its own class, so drawing goes from row to class name to a new or
 * reused view, which is then filled. A bad index path or an unknown class ends in an empty view
 * instead of an error.
 */
#include "Reusable/ModelController/BaseTableViewDataSource.h"

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "Reusable/ModelController/PageModel.h"
#include "log/Log.h"

BaseTableViewDataSource::BaseTableViewDataSource(std::weak_ptr<ui::ViewController> screen)
    : viewController_(std::move(screen)) {}

// createModel is virtual, so it runs here on first read and not in the constructor, where a
// subclass's override would not be reached yet. Setting a null model makes the next read create a
// new one.
std::shared_ptr<Model> BaseTableViewDataSource::model() {
    if (!model_) model_ = createModel();
    return model_;
}

std::shared_ptr<Model> BaseTableViewDataSource::createModel() {
    return std::make_shared<PageModel>();
}

std::int64_t BaseTableViewDataSource::numberOfRows(ui::TableView& /*table*/, std::int64_t /*section*/) {
    return 0;
}

std::int64_t BaseTableViewDataSource::numberOfRows(nodes::NodeTableView& /*table*/,
                                                   std::int64_t /*section*/) {
    return 0;
}

void BaseTableViewDataSource::tableViewWithDidLoadModel(ui::TableView& /*tableView*/) {}

bool BaseTableViewDataSource::hasContent() const {
    return false;
}

std::shared_ptr<ui::TableViewCell> BaseTableViewDataSource::cellForRow(ui::TableView& /*table*/,
                                                                       const ui::IndexPath& /*indexPath*/) {
    return ui::make<ui::TableViewCell>();
}

// Works for the subclasses through their rowAtIndexPath. No value means there is no such row,
// while a held row that is not a JSON object, such as a bare number, comes back as an empty
// dictionary.
std::optional<json::Value> BaseTableViewDataSource::objectForRowAtIndexPath(const ui::IndexPath& indexPath) {
    const json::Value* row = rowAtIndexPath(indexPath);
    if (!row) return std::nullopt;
    return rowAsDictionary(*row);
}

const json::Value* BaseTableViewDataSource::rowAtIndexPath(const ui::IndexPath& /*indexPath*/) const {
    return nullptr;
}

std::any BaseTableViewDataSource::asObjectForRowAtIndexPath(const ui::IndexPath& /*indexPath*/) {
    return {};
}

// Null in two cases: the screen is gone, or it is not a BaseTableViewController.
std::shared_ptr<BaseTableViewController> BaseTableViewDataSource::cellController() const {
    return std::dynamic_pointer_cast<BaseTableViewController>(viewController());
}

std::shared_ptr<ui::TableViewCell> BaseTableViewDataSource::dequeueFilledCell(ui::TableView& table,
                                                                              const ui::IndexPath& indexPath,
                                                                              const json::Value& row,
                                                                              bool setIndex) {
    // Has to live as long as `name`, which refers either into the row or to this string.
    std::string converted;
    const std::string& name = cellClassOfRow(row, converted);
    // The table is asked to dequeue only a name it knows. An empty name stands for a row that is
    // no object or carries no class.
    if (name.empty() || !table.isRegistered(name)) {
        VLOG_ERROR("row {} of section {}: no cell class registered as \"{}\"; drawing an empty cell",
                   indexPath.row, indexPath.section, fullClassName(name));
        return ui::make<ui::TableViewCell>();
    }
    auto cell = table.dequeueReusableCell(name, indexPath);
    // The screen is set before the row, so filling the cell can already use it; the index comes
    // last, so filling cannot count on it. A registered cell of another type is returned unfilled.
    if (auto base = std::dynamic_pointer_cast<BaseTableViewCell>(cell)) {
        base->setViewController(cellController());
        base->setInfoFrom(row);
        if (setIndex) base->setIndex(indexPath.row);
    }
    return cell;
}

// --- flat list --------------------------------------------------------------------------

std::int64_t BaseListTableViewDataSource::numberOfRows(ui::TableView& /*table*/, std::int64_t /*section*/) {
    return static_cast<std::int64_t>(items_.size());
}

std::int64_t BaseListTableViewDataSource::numberOfRows(nodes::NodeTableView& /*table*/,
                                                       std::int64_t /*section*/) {
    return static_cast<std::int64_t>(items_.size());
}

// The section is ignored, as the list is flat. The sign is tested before the cast, since -1 as an
// unsigned size would be a huge index; with 3 items, rows 0 to 2 pass and 3 gives null. The
// pointer holds only until the items change.
const json::Value* BaseListTableViewDataSource::rowAtIndexPath(const ui::IndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(items_.size())) return nullptr;
    return &items_[static_cast<std::size_t>(indexPath.row)];
}

std::shared_ptr<ui::TableViewCell> BaseListTableViewDataSource::cellForRow(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
    const json::Value* row = rowAtIndexPath(indexPath);
    if (!row) return ui::make<ui::TableViewCell>();
    return dequeueFilledCell(table, indexPath, *row, true);
}

// Unlike a cell, a node is looked up in the app's class registry, not in the table, and is made
// anew on each call. It takes a screen of any kind, and its own dictionary copy of the row.
std::shared_ptr<nodes::CellNode> BaseListTableViewDataSource::nodeForRow(nodes::NodeTableView& /*table*/,
                                                                         const ui::IndexPath& indexPath) {
    const json::Value* held = rowAtIndexPath(indexPath);
    if (!held) return ui::make<BaseTableViewCellNode>();
    const json::Value& row = *held;
    auto made = fromClassName(cellClassOfRow(row));
    if (!made.ok()) {
        // fromClassName has already logged the missing class name; this line adds which row asked
        // for it.
        VLOG_ERROR("row {}: drawing an empty cell node", indexPath.row);
        return ui::make<BaseTableViewCellNode>();
    }
    auto node = made.value();
    node->setViewController(viewController());
    node->setInfo(rowAsDictionary(row));
    node->setIndex(indexPath.row);
    return node;
}

bool BaseListTableViewDataSource::hasContent() const {
    return !items_.empty();
}

// --- sections ---------------------------------------------------------------------------

std::int64_t BaseSectionTableViewDataSource::numberOfSections(ui::TableView& /*table*/) {
    // With no titles the table still gets one section, and numberOfRows answers 0 for it.
    return sections_.empty() ? 1 : static_cast<std::int64_t>(sections_.size());
}

std::optional<std::string> BaseSectionTableViewDataSource::titleForHeader(ui::TableView& /*table*/,
                                                                          std::int64_t section) {
    if (sections_.empty()) return std::string();
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return std::string();
    return sections_[static_cast<std::size_t>(section)];
}

// Sections are counted by titles but rows by arrays, so the two may differ in length: with titles
// A and B and a single array of 2 rows, section 0 has 2 rows and section 1 has none.
std::int64_t BaseSectionTableViewDataSource::numberOfRows(ui::TableView& /*table*/, std::int64_t section) {
    // A title without its array of rows shows an empty section rather than reading past the rows.
    if (sections_.empty() || section < 0 || section >= static_cast<std::int64_t>(items_.size())) return 0;
    return static_cast<std::int64_t>(items_[static_cast<std::size_t>(section)].size());
}

const json::Value* BaseSectionTableViewDataSource::rowAtIndexPath(const ui::IndexPath& indexPath) const {
    // The section is checked first, because the row's limit comes from that section's own array.
    if (indexPath.section < 0 || indexPath.section >= static_cast<std::int64_t>(items_.size()))
        return nullptr;
    const auto& rows = items_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(indexPath.row)];
}

std::shared_ptr<ui::TableViewCell> BaseSectionTableViewDataSource::cellForRow(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // The row is read in place: the cell keeps the only copy it needs.
    const json::Value* row = rowAtIndexPath(indexPath);
    if (!row) return ui::make<ui::TableViewCell>();
    // No index is passed on: row 0 of two sections would give the same number.
    return dequeueFilledCell(table, indexPath, *row, false);
}

// Counts the arrays, not the rows in them, so one empty array is already content.
bool BaseSectionTableViewDataSource::hasContent() const {
    return !items_.empty();
}
