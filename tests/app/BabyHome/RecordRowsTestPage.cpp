/*
 * A list page that fetches records or is handed them, and shows one cell per record. Records are
 * held as raw rows in `items` and as entries in `feeds_`, and the table is built from `feeds_`
 * alone. Both loaders end in showEntries, which replaces the entries and reloads, after which the
 * table asks back for the row count and the cells. `type_` chooses the kind of cell and whether an
 * empty list still shows a row.
 */
#include "RecordRowsTestPage.h"

#include "Reusable/API.h"
#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeEmptyCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "ui/Button.h"

void RecordRowsTestPage::viewDidLoad() {
    ASTextInputViewController::viewDidLoad();
    happy = ui::make<ui::Button>();
    happy->setTitle("成长值 0", ui::ControlState::Normal);
    setTextInputbarHidden(true, false);
    // The rows start under the navigation bar, where the child's page has its header; the page
    // insets its list itself, as the child's page lays its own out.
    setAutomaticallyAdjustsScrollViewInsets(false);
    tableViewAs()->view()->setContentInset({64, 0, 0, 0});
    // The offset matches the top inset, so the list starts with its first row just below the bar.
    tableViewAs()->view()->setContentOffset({0, -64});
    tableViewAs()->setDataSource(std::weak_ptr<nodes::NodeTableDataSource>(weakFrom(this)));
    tableViewAs()->reloadData();
}

void RecordRowsTestPage::showRows(const std::vector<json::Value>& rows) {
    items = rows;
    showEntries(timeline::entriesFromRows(rows));
}

// Leaves `items` untouched: a caller that needs the raw rows to match must set them itself.
void RecordRowsTestPage::showEntries(std::vector<std::shared_ptr<Feed>> entries) {
    feeds_ = std::move(entries);
    // Before the view loads the entries simply wait, as viewDidLoad reloads the table.
    if (isViewLoaded()) tableViewAs()->reloadData();
}

void RecordRowsTestPage::loadBabyFeed(std::int64_t babyId) {
    param()["babyid"] = babyId;
    // The reply may outlive the page; the weak pointer lets it be dropped then.
    std::weak_ptr<RecordRowsTestPage> weak = weakFrom(this);
    API::Center::Feed::getBabyFeed(json::Value{{"babyid", babyId}, {"limit", 10}, {"offset", 0}})
        ->perform(
            [weak](const ApiResult& result) {
                auto self = weak.lock();
                if (!self) return;
                std::vector<json::Value> rows;
                const auto& feed = json::getArray(result.result, "Feed");
                rows.assign(feed.begin(), feed.end());
                // Only server rows go here, so with `leading` entries an index into `feeds_` is
                // not one into `items`.
                self->items = rows;
                auto entries = self->leading;
                for (auto& e : timeline::entriesFromRows(rows)) entries.push_back(std::move(e));
                self->showEntries(std::move(entries));
            },
            [](const APIError&) {});
}

void RecordRowsTestPage::loadShare(std::int64_t shareId) {
    std::weak_ptr<RecordRowsTestPage> weak = weakFrom(this);
    API::Center::Share::getShare(json::Value{{"shareid", shareId}})
        ->perform(
            [weak](const ApiResult& result) {
                if (auto self = weak.lock()) self->showRows({result.result});
            },
            [](const APIError&) {});
}

std::int64_t RecordRowsTestPage::numberOfRows(nodes::NodeTableView& /*table*/, std::int64_t /*section*/) {
    if (feeds_.empty()) return type_ == 0 ? 1 : 0;
    return static_cast<std::int64_t>(feeds_.size());
}

std::shared_ptr<nodes::CellNode> RecordRowsTestPage::nodeForRow(nodes::NodeTableView& /*table*/,
                                                                const ui::IndexPath& path) {
    auto me = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    // Must agree with numberOfRows, whose single row for an empty list has no entry behind it;
    // at(0) would throw.
    if (feeds_.empty()) {
        auto empty = ui::make<BabyHomeEmptyCellNode>();
        empty->setViewController(me);
        empty->setGender(gender);
        if (!babynode::blank(babyName)) empty->setBabyName(babyName);
        return empty;
    }
    const auto row = static_cast<std::size_t>(path.row);
    const auto& entry = feeds_.at(row);
    if (type_ == 1) {
        auto cell = ui::make<BabyHomeDetailCellNode>();
        cell->setViewController(me);
        setAddDetilCommentCell(cell);
        cell->setFeed(entry);
        return cell;
    }
    auto cell = ui::make<BabyHomeCellNode>();
    cell->setViewController(me);
    auto dateOf = [](const std::shared_ptr<Feed>& f) {
        return f && f->share() ? f->share()->date() : std::string();
    };
    // For dates 05-02, 05-02, 05-01, row 0 gets rowFirst, row 1 neither flag and row 2 dayFirst. A
    // row above without a share also starts a new day.
    if (row == 0) {
        cell->setRowFirst(true);
    } else if (!feeds_[row - 1] || !feeds_[row - 1]->share() || dateOf(feeds_[row - 1]) != dateOf(entry)) {
        cell->setDayFirst(true);
    }
    cell->setFeed(entry);
    return cell;
}
