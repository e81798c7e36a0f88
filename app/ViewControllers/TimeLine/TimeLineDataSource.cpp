/*
 * Keeps feeds_, the row list, in step with the page model and answers the table from it. A
 * finished load goes through tableViewWithDidLoadModel, which replaces feeds_ and updates built_
 * with it; row count, row objects and cells are then read from feeds_. Screen type 1 has its own
 * path: another model, rows without local records, and the detail cell. An empty feeds_ still
 * yields one row, which nodeForRow fills with the empty-feed cell.
 */
#include "ViewControllers/TimeLine/TimeLineDataSource.h"

#include "Reusable/DataBaseManager.h"
#include "Reusable/Share.h"
#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineDetailCellNode.h"
#include "ViewControllers/TimeLine/TimeLineEmptyCellNode.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "ViewControllers/TimeLine/TimeLineModel.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "log/Log.h"

TimeLineDataSource::TimeLineDataSource(const std::shared_ptr<TimeLineViewController>& controller)
    : FeedRowsDataSource(controller) {}

std::shared_ptr<Model> TimeLineDataSource::createModel() {
    auto screen = controller();
    // With no screen to ask, the list model is used, as for any type other than 1.
    if (screen && screen->type() == 1) return std::make_shared<TimeLineSingleModel>();
    return std::make_shared<TimeLineModel>();
}

std::int64_t TimeLineDataSource::numberOfRows(nodes::NodeTableView& /*table*/, std::int64_t /*section*/) {
    return feeds_.empty() ? 1 : static_cast<std::int64_t>(feeds_.size());
}

std::vector<std::shared_ptr<Feed>> TimeLineDataSource::unsentLocalFeeds() {
    std::vector<std::shared_ptr<Feed>> unsent;
    auto handle = database();
    if (!handle) return unsent;
    auto results = handle->objects<Feed>(kUnsentPredicate);
    if (!results.ok()) {
        // A failed read returns the same empty list as having no unsent records, so the rows are
        // still built from the model's page.
        VLOG_ERROR("unsent records not read: {}", results.error().message);
        return unsent;
    }
    const auto& r = results.value();
    unsent.reserve(r.count());
    for (std::size_t i = 0; i < r.count(); ++i) {
        if (auto f = r.atAs<Feed>(i)) unsent.push_back(std::move(f));
    }
    return unsent;
}

void TimeLineDataSource::tableViewWithDidLoadModel(ui::TableView& /*tableView*/) {
    auto page = std::dynamic_pointer_cast<PageModel>(model());
    if (!page) return;
    auto screen = controller();
    if (screen && screen->type() == 1) {
        feeds_ = timeline::entriesFromRows(page->items());
        built_ = {};
        return;
    }
    timeline::RebuildInput input;
    input.items = &page->items();
    input.unsent = unsentLocalFeeds();
    input.previous = &feeds_;
    // True once the offset has passed one page length: with a limit of 20, an offset of 20 gives
    // false and 40 gives true.
    input.laterPage = page->offset() > page->limit();
    // Must be asked before remember() below, while built_ still describes the rows of the previous
    // build. Likewise input.previous points at feeds_, which is overwritten only after
    // rebuildFeeds has returned.
    input.heldItems = built_.heldOf(page->items());
    feeds_ = timeline::rebuildFeeds(std::move(input));
    built_.remember(page->items());
}

bool TimeLineDataSource::hasContent() const {
    auto m = const_cast<TimeLineDataSource*>(this)->model();
    if (auto feedModel = std::dynamic_pointer_cast<TimeLineModel>(m)) {
        return json::optInt64(feedModel->userInfo(), "UserId").has_value();
    }
    return !feeds_.empty();
}

std::any TimeLineDataSource::asObjectForRowAtIndexPath(const ui::IndexPath& indexPath) {
    // Outside the list the result holds a std::string instead of a Feed pointer, so a caller has
    // to check the held type. Row 0 of an empty feed takes this path.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= feeds_.size()) return std::string();
    return feeds_[static_cast<std::size_t>(indexPath.row)];
}

std::shared_ptr<nodes::CellNode> TimeLineDataSource::nodeForRow(nodes::NodeTableView& /*table*/,
                                                                const ui::IndexPath& indexPath) {
    auto screen = controller();
    if (feeds_.empty() || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= feeds_.size()) {
        auto empty = ui::make<TimeLineEmptyCellNode>();
        empty->setViewController(screen);
        return empty;
    }
    const auto& entry = feeds_[static_cast<std::size_t>(indexPath.row)];
    if (screen && screen->type() == 1) {
        auto cell = ui::make<TimeLineDetailCellNode>();
        cell->setViewController(screen);
        screen->setAddDetailCommentCell(cell);
        cell->setFeed(entry);
        return cell;
    }
    auto cell = ui::make<TimeLineCellNode>();
    cell->setViewController(screen);
    cell->setFeed(entry);
    return cell;
}
