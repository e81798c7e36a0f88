/*
 * Turns the loaded model's rows into the `feeds_` entries and answers the table's questions from
 * that list. A finished load goes through `tableViewWithDidLoadModel`, which hands the model's
 * rows, the waiting local records and the previous entries to `rebuildRows` and stores the result;
 * row counts, row objects and row nodes are then read from it. Page type 1 is the detail mode,
 * with its own model, no local records and no placeholder row; a page that is gone is treated like
 * the other mode.
 */
#include "ViewControllers/BabyHome/BabyHomeDataSource.h"

#include "Reusable/DataBaseManager.h"
#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyHomeMerge.h"
#include "ViewControllers/BabyHome/BabyHomeModel.h"
#include "ViewControllers/BabyHome/BabyHomeRows.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "foundation/Text.h"
#include "log/Log.h"

BabyHomeDataSource::BabyHomeDataSource(const std::shared_ptr<BabyHomeViewController>& controller)
    : FeedRowsDataSource(controller) {}

std::shared_ptr<Model> BabyHomeDataSource::createModel() {
    auto page = controller();
    if (page && page->type() == 1) return std::make_shared<BabyHomeSingleModel>();
    return std::make_shared<BabyHomeModel>();
}

// Outside the detail mode an empty list still reports one row, and `nodeForRow` fills it with the
// placeholder: 0 entries give 1 row, 3 entries give 3.
std::int64_t BabyHomeDataSource::numberOfRows(nodes::NodeTableView& /*table*/, std::int64_t /*section*/) {
    auto page = controller();
    const auto rows = static_cast<std::int64_t>(feeds_.size());
    if (page && page->type() == 1) return rows;
    return rows == 0 ? 1 : rows;
}

std::vector<std::shared_ptr<Feed>> BabyHomeDataSource::childLocalFeeds(const std::string& babyId,
                                                                       bool unsentOnly) {
    std::vector<std::shared_ptr<Feed>> out;
    auto handle = database();
    if (!handle || babyId.empty()) return out;
    auto results = handle->objects<Feed>(
        unsentOnly ? babyhome::kChildUnsentPredicate : babyhome::kChildRecordsPredicate, {babyId});
    if (!results.ok()) {
        VLOG_ERROR("child's local records not read: {}", results.error().message);
        return out;
    }
    const auto& r = results.value();
    out.reserve(r.count());
    // An object that does not come back as a `Feed` is skipped, so the result can be shorter than
    // the count reserved for it.
    for (std::size_t i = 0; i < r.count(); ++i)
        if (auto f = r.atAs<Feed>(i)) out.push_back(std::move(f));
    return out;
}

void BabyHomeDataSource::tableViewWithDidLoadModel(ui::TableView& /*tableView*/) {
    auto page = controller();
    auto pageModel = std::dynamic_pointer_cast<PageModel>(model());
    if (!page || !pageModel) return;
    babyhome::RebuildInput input;
    input.items = &pageModel->items();
    input.babyId = page->babyId();
    input.detail = page->type() == 1;
    if (!input.detail) input.local = childLocalFeeds(input.babyId, true);
    input.previous = &feeds_;
    input.laterPage = pageModel->offset() > pageModel->limit();
    // `rebuildRows` skips this many leading rows on a later page, so the count has to be taken
    // before `remember` records the new rows.
    input.heldItems = built_.heldOf(pageModel->items());
    auto rebuilt = babyhome::rebuildRows(std::move(input));
    built_.remember(pageModel->items());
    for (auto row : rebuilt.movedRows) page->moveRecord().push_back(ui::IndexPath::forRow(row, 0));
    // `input.previous` points at `feeds_` itself, so the list may be replaced only after the
    // rebuild has finished reading it.
    feeds_ = std::move(rebuilt.feeds);
}

// On the child's page, loaded child information with an integer "BabyId" counts as content even
// when there are no records.
bool BabyHomeDataSource::hasContent() const {
    auto page = controller();
    if (page && page->type() == 1) return !feeds_.empty();
    auto m = std::dynamic_pointer_cast<BabyHomeModel>(const_cast<BabyHomeDataSource*>(this)->model());
    if (!m) return !feeds_.empty();
    const json::Value* id = json::member(m->babyInfo(), "BabyId");
    return id && id->is_number_integer();
}

// The placeholder row has no entry behind it, so row 0 of an empty list gives an empty `std::any`,
// as a negative row does.
std::any BabyHomeDataSource::asObjectForRowAtIndexPath(const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= feeds_.size()) return {};
    return feeds_[static_cast<std::size_t>(indexPath.row)];
}

std::shared_ptr<nodes::CellNode> BabyHomeDataSource::nodeForRow(nodes::NodeTableView& /*table*/,
                                                                const ui::IndexPath& indexPath) {
    auto page = controller();
    const bool inRange = indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < feeds_.size();
    if (page && page->type() == 1) {
        if (!inRange) return nodes::CellNode::make();
        return babyhome::makeDetailRow(page, feeds_[static_cast<std::size_t>(indexPath.row)]);
    }
    if (!inRange) {
        auto m = std::dynamic_pointer_cast<BabyHomeModel>(model());
        const json::Value info = m ? m->babyInfo() : json::Value();
        std::optional<std::string> name;
        // A name of nothing but whitespace is passed as no name; any other name goes on untrimmed.
        if (const std::string n = json::getString(info, "Name");
            !fnd::text::trimmingWhitespaceAndNewlines(n).empty())
            name = n;
        return babyhome::makeEmptyRow(json::getInt64(info, "Gender"), name);
    }
    const auto at = static_cast<std::size_t>(indexPath.row);
    // The flags need the whole list, because a row starts a new day by comparison with the date of
    // the row above it.
    return babyhome::makeRecordRow(page, feeds_[at], babyhome::rowFlags(feeds_, at));
}
