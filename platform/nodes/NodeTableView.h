// A table whose rows are cell nodes: the data source gives a node (or a block
// that makes one) per row, the table measures each node at its own width and
// the row's height follows the node's layout, also when the node later asks
// for layout again. Reloads and batch updates are committed on the main
// queue after the call (nodes made, measured, then shown); until then
// nodeForRow() answers none for new rows, and waitUntilAllUpdatesAreCommitted()
// commits at once. Built on ui::TableView, which shows the rows and scrolls.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "nodes/CellNode.h"
#include "ui/IndexPath.h"
#include "ui/TableView.h"

namespace nodes {

using ui::IndexPath;

class NodeTableView;

class NodeTableDataSource {
public:
    using NodeBlock = std::function<std::shared_ptr<CellNode>()>;
    virtual ~NodeTableDataSource() = default;
    virtual std::int64_t numberOfSections(NodeTableView& /*table*/) { return 1; }
    virtual std::int64_t numberOfRows(NodeTableView& table, std::int64_t section) = 0;
    // Asked first; a block that makes the row's node.
    virtual NodeBlock nodeBlockForRow(NodeTableView& /*table*/, const IndexPath& /*indexPath*/) { return {}; }
    // Asked when there is no block. Answering none is a fault: the row gets an empty node (logged).
    virtual std::shared_ptr<CellNode> nodeForRow(NodeTableView& /*table*/, const IndexPath& /*indexPath*/) {
        return nullptr;
    }
};

// Also receives the table's scroll events.
class NodeTableDelegate : public ui::ScrollViewDelegate {
public:
    virtual void willDisplayRow(NodeTableView& /*table*/, CellNode& /*node*/,
                                const IndexPath& /*indexPath*/) {}
    virtual void didEndDisplayingRow(NodeTableView& /*table*/, CellNode& /*node*/,
                                     const IndexPath& /*indexPath*/) {}
    virtual bool shouldHighlightRow(NodeTableView& /*table*/, const IndexPath& /*indexPath*/) { return true; }
    virtual void didSelectRow(NodeTableView& /*table*/, const IndexPath& /*indexPath*/) {}
    virtual void didDeselectRow(NodeTableView& /*table*/, const IndexPath& /*indexPath*/) {}
};

namespace detail {
class NodeTableAdapter;
}

class NodeTableView : public std::enable_shared_from_this<NodeTableView> {
public:
    static std::shared_ptr<NodeTableView> make(ui::Rect frame = {},
                                               ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~NodeTableView();
    NodeTableView(const NodeTableView&) = delete;
    NodeTableView& operator=(const NodeTableView&) = delete;

    // The table view that shows the rows; put it in a view tree.
    const std::shared_ptr<ui::TableView>& view() const { return table_; }

    void setDataSource(std::weak_ptr<NodeTableDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<NodeTableDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<NodeTableDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<NodeTableDelegate> delegate() const { return delegate_.lock(); }

    // --- data ------------------------------------------------------------------
    // Makes every row's node anew; `completion` runs once the new rows are shown.
    void reloadData(std::function<void()> completion = nullptr);
    // Calls of insert/delete/reload made inside `updates` form one batch. The
    // completion gets false when the counts did not add up (the table then
    // reloads everything from the data source).
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool)> completion = nullptr);
    void insertRows(const std::vector<IndexPath>& rows, ui::TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& rows, ui::TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& rows, ui::TableViewRowAnimation animation);
    void insertSections(const std::vector<std::int64_t>& sections, ui::TableViewRowAnimation animation);
    void deleteSections(const std::vector<std::int64_t>& sections, ui::TableViewRowAnimation animation);
    void reloadSections(const std::vector<std::int64_t>& sections, ui::TableViewRowAnimation animation);
    // Commits every reload, batch and row re-measure still waiting.
    void waitUntilAllUpdatesAreCommitted();
    bool hasPendingUpdates() const;

    // Committed counts.
    std::int64_t numberOfSections() const { return static_cast<std::int64_t>(sections_.size()); }
    std::int64_t numberOfRows(std::int64_t section) const;

    // --- nodes -----------------------------------------------------------------
    // The row's node; none while the row is not committed yet.
    std::shared_ptr<CellNode> nodeForRow(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForNode(const CellNode& node) const;
    // The rows on screen.
    std::vector<std::shared_ptr<CellNode>> visibleNodes();
    // The committed height of a row (its node's layout at the table's width); 0 outside the table.
    double heightForRow(const IndexPath& indexPath);

    // --- scrolling and decoration ------------------------------------------------
    bool scrollToRow(const IndexPath& indexPath, ui::TableViewScrollPosition position, bool animated);
    void scrollRectToVisible(const ui::Rect& rect, bool animated);
    const std::shared_ptr<ui::View>& tableHeaderView() const { return table_->tableHeaderView(); }
    void setTableHeaderView(std::shared_ptr<ui::View> view) { table_->setTableHeaderView(std::move(view)); }
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                   ui::TableViewScrollPosition position) {
        table_->selectRow(indexPath, animated, position);
    }
    std::optional<IndexPath> indexPathForSelectedRow() const { return table_->indexPathForSelectedRow(); }

private:
    friend class detail::NodeTableAdapter;
    struct Row {
        std::shared_ptr<CellNode> node;
        LayoutPtr layout;  // the node's layout at measuredWidth
        double height = 0;
        double measuredWidth = -1;
        bool fresh = false;  // to be made from the data source at commit
    };
    struct Op {
        enum class Kind { Reload, Batch, Relayout };
        Kind kind = Kind::Reload;
        std::vector<ui::TableUpdate> updates;
        std::function<void()> reloadCompletion;
        std::function<void(bool)> batchCompletion;
    };

    NodeTableView(ui::Rect frame, ui::TableViewStyle style);
    void record(ui::TableUpdate update);
    void enqueue(Op op);
    void scheduleCommit();
    void commit();
    void commitReload(Op& op);
    void commitBatch(Op& op);
    void commitRelayouts();
    void makeFreshNodes();
    std::vector<Row> freshRows(std::int64_t section);
    std::shared_ptr<CellNode> makeNode(const IndexPath& ip);
    void measure(Row& row);
    double width() const;
    void nodeNeedsLayout(CellNode& node);
    void remeasureForWidth();
    void showNode(ui::TableViewCell& cell, const IndexPath& ip);
    void park(const std::shared_ptr<CellNode>& node, const IndexPath& ip);
    void dropFarViews();

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<detail::NodeTableAdapter> adapter_;
    std::weak_ptr<NodeTableDataSource> dataSource_;
    std::weak_ptr<NodeTableDelegate> delegate_;
    std::vector<std::vector<Row>> sections_;
    // Where each node's row is (a node in two rows: the first). The rows [0, placed_[s]) of each
    // section are in positions_, the rest are added at the next question: a change forgets the
    // rows from its first one on, so a page added at the end costs its own rows, not the list's.
    mutable std::unordered_map<const CellNode*, IndexPath> positions_;
    mutable std::vector<std::size_t> placed_;
    // Called before the rows of `section` from `row` on change: they and every later section's
    // rows leave positions_.
    void forgetPositions(std::size_t section, std::size_t row);
    void forgetAllPositions();
    std::vector<Op> pending_;
    int batchDepth_ = 0;
    std::vector<ui::TableUpdate> batch_;
    std::vector<std::weak_ptr<CellNode>> dirty_;
    // Rows gone off screen that still hold their views, with where they were.
    struct Parked {
        std::weak_ptr<CellNode> node;
        IndexPath indexPath;
    };
    std::vector<Parked> parked_;
    // Rows made and not shown yet: those the list passes by let go of what they fetched.
    std::vector<Parked> unshown_;
    bool commitScheduled_ = false;
    bool committing_ = false;
};

}  // namespace nodes
