/*
 * Passes table events on to the list screen that owns the table. Selections from both kinds of
 * table meet in one method, which fetches the row's object from the screen's data source and calls
 * the screen's hook. Scrolling goes to the load-more footer, and the subclass works out row
 * heights from the row's cell class.
 */
#include "Reusable/ModelController/BaseTableViewDelegate.h"

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/NSObject+Velmor.h"

BaseTableViewDelegate::BaseTableViewDelegate(std::weak_ptr<ui::ViewController> controller)
    : controller_(std::move(controller)) {}

void BaseTableViewDelegate::didSelectRowAtIndexPath(const ui::IndexPath& indexPath) {
    // This strong pointer keeps the screen alive until its hook returns.
    auto c = controller();
    if (!c) return;
    // The node-table list base is also a table list base, so it is asked first.
    if (auto nodeList = std::dynamic_pointer_cast<NodeRowSelectionTarget>(c)) {
        auto ds = nodeList->dataSourceAs();
        if (!ds) return;
        auto object = ds->asObjectForRowAtIndexPath(indexPath);
        // An empty object means no row was found, so the selection is dropped.
        if (!object.has_value()) return;
        nodeList->asDidSelect(object, indexPath);
        // Without this return, a screen of both kinds would hear of one tap twice.
        return;
    }
    if (auto list = std::dynamic_pointer_cast<BaseTableViewController>(c)) {
        auto ds = list->dataSource();
        if (!ds) return;
        auto object = ds->objectForRowAtIndexPath(indexPath);
        if (!object) return;
        list->didSelectObject(*object, indexPath);
    }
}

void BaseTableViewDelegate::didSelectRow(ui::TableView& /*table*/, const ui::IndexPath& indexPath) {
    didSelectRowAtIndexPath(indexPath);
}

void BaseTableViewDelegate::didSelectRow(nodes::NodeTableView& /*table*/, const ui::IndexPath& indexPath) {
    didSelectRowAtIndexPath(indexPath);
}

namespace {

// Matches the scroll view by address, so another scroll view on the same screen does not move the
// footer. Null also when the list has no footer.
std::shared_ptr<UILoadMoreControl> footerFor(const std::shared_ptr<ui::ViewController>& c,
                                             const ui::ScrollView& scrollView) {
    auto list = std::dynamic_pointer_cast<BaseTableViewController>(c);
    if (!list) return nullptr;
    // Only a table that exists is compared: a node list never makes its plain table.
    const auto& table = list->tableViewIfMade();
    if (!table || table.get() != &scrollView) return nullptr;
    return list->loadmoreControl();
}

}  // namespace

void BaseTableViewDelegate::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (auto footer = footerFor(controller(), scrollView)) footer->scrollViewDidScroll(scrollView);
}

void BaseTableViewDelegate::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool /*willDecelerate*/) {
    if (auto footer = footerFor(controller(), scrollView)) footer->scrollViewDidEndDragging(scrollView);
}

double BaseTableViewVarHeightDelegate::heightForRowAtIndexPath(ui::TableView& table,
                                                               const ui::IndexPath& indexPath) {
    auto ds = std::dynamic_pointer_cast<BaseTableViewDataSource>(table.dataSource());
    if (!ds) return 0;
    // Every row is asked at each reload: the row is read where the data source holds it.
    const json::Value* held = ds->rowAtIndexPath(indexPath);
    if (!held) return 0;
    const json::Value& row = rowDictionaryOf(*held);
    std::string converted;
    const std::string& name = cellClassOfRow(row, converted);
    const CellClass* cls = registeredCellClass(name);
    if (!cls) return table.rowHeight();
    const double height = cls->rowHeightForObject(table, row);
    // Exactly -1 asks for measuring; other answers, 0 included, are used as the height.
    if (height != -1) return height;
    auto screen = std::dynamic_pointer_cast<BaseTableViewController>(controller());
    // The filler refers to locals of this method, so it must run before the call returns. It sets
    // screen and row in the order dequeueFilledCell uses, so the measured cell has the drawn one's
    // content; the index is not set, so a height must not depend on it.
    return table.heightForCell(name, indexPath, [&](ui::TableViewCell& cell) {
        if (auto* base = dynamic_cast<BaseTableViewCell*>(&cell)) {
            base->setViewController(screen);
            base->setInfoFrom(row);
        }
    });
}
