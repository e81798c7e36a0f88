/*
 * Shows nodes as the rows of a ui table and keeps the two in step. Reloads and row or section
 * changes are queued as ops; a commit applies them to sections_, makes and measures the nodes of
 * new rows, and only then tells the ui table. The adapter answers the table's questions from those
 * committed rows and forwards its events to the delegate. A node that invalidates its layout is
 * queued too and measured again after the ops. Nodes and layouts stay with their rows, while views
 * far off screen are let go.
 */
#include "nodes/NodeTableView.h"

#include <algorithm>

#include "foundation/Dispatch.h"
#include "log/Log.h"

namespace nodes {

namespace {

// Registration, the cell's constructor and dequeueReusableCell share this one string; they have to
// agree for a dequeued cell to be the NodeTableCell that showNode looks for by dynamic_cast.
constexpr const char* kReuseIdentifier = "nodes.cell";

ui::TableViewCellSelectionStyle cellStyle(CellSelectionStyle s) {
    switch (s) {
        case CellSelectionStyle::None:
            return ui::TableViewCellSelectionStyle::None;
        case CellSelectionStyle::Blue:
            return ui::TableViewCellSelectionStyle::Blue;
        case CellSelectionStyle::Gray:
            return ui::TableViewCellSelectionStyle::Gray;
        case CellSelectionStyle::Default:
            return ui::TableViewCellSelectionStyle::Default;
    }
    return ui::TableViewCellSelectionStyle::Default;
}

// The cell that shows one row's node in its content view.
class NodeTableCell : public ui::TableViewCell {
public:
    NodeTableCell() : TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}
    std::string className() const override { return "NodeTableCell"; }

    // `measured`: the node's layout from its measurement, placed as it is when it has the row's
    // size, so a row is not laid out again at its exact size only to be shown.
    void show(const std::shared_ptr<CellNode>& n, double width, double height, const LayoutPtr& measured) {
        // The old node's view has to leave before node_ is overwritten, since detach works on
        // node_. When the same node is shown again after a relayout, its view stays in place.
        if (node_ != n) detach();
        node_ = n;
        // Placed before its views are made, so each view starts at its final frame and is
        // filled once, not made at zero size and then resized and refilled.
        n->setFrame({0, 0, width, height});
        // The measured layout is applied only at exactly this size and while the node still wants
        // a layout. If the row is 320 by 44 and the measurement says 320 by 60, layoutIfNeeded is
        // left to work from the new frame.
        if (measured && n->needsLayout() && measured->size == Size{width, height})
            n->applyLayout(measured);
        else
            n->layoutIfNeeded();
        auto v = n->view();
        if (v->superview() != contentView()) contentView()->addSubview(v);
        setSelectionStyle(cellStyle(n->selectionStyle()));
        setBackgroundColor(n->backgroundColor());
    }
    const std::shared_ptr<CellNode>& node() const { return node_; }

    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        detach();
        node_.reset();
    }
    // The table resized the row (a new width or height): the node follows.
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        // Stops when the size already matches: after show has placed the node at the row's size, a
        // further layout pass of the cell costs no node layout.
        if (!node_ || node_->frame().size == bounds().size) return;
        node_->setFrame({{}, bounds().size});
        node_->layoutIfNeeded();
    }
    ui::Size sizeThatFits(ui::Size size) const override {
        // The height is the one the node was last given by its frame, not a new measurement; a
        // cell without a node asks for none.
        return {size.width, node_ ? node_->frame().size.height : 0};
    }
    void setSelected(bool selected, bool animated) override {
        TableViewCell::setSelected(selected, animated);
        if (node_) node_->setSelected(selected);
    }
    void setHighlighted(bool highlighted, bool animated) override {
        TableViewCell::setHighlighted(highlighted, animated);
        if (node_) node_->setHighlighted(highlighted);
    }

private:
    // Removes the view only while it still sits in this cell. Another cell may have shown the same
    // node meanwhile and moved the view into its own content view; taking it out here would blank
    // that row.
    void detach() {
        if (!node_ || !node_->isNodeLoaded()) return;
        auto v = node_->view();
        if (v->superview() == contentView()) v->removeFromSuperview();
    }
    std::shared_ptr<CellNode> node_;
};

// Tells its owner when its width changed, before it lays its rows out.
class NodeBackingTable : public ui::TableView {
public:
    using TableView::TableView;
    std::function<void()> onWidthChange;
    void layoutSubviews() override {
        if (bounds().size.width != lastWidth_) {
            // Stored before the callback runs, so a layout pass started from inside it does not
            // call it a second time. The callback comes before TableView::layoutSubviews so that
            // rows are placed with heights measured for the new width.
            lastWidth_ = bounds().size.width;
            if (onWidthChange) onWidthChange();
        }
        TableView::layoutSubviews();
    }

private:
    // Matches no ordinary width, so the first layout pass counts as a change.
    double lastWidth_ = -1;
};

}  // namespace

namespace detail {

// Answers the ui table from the committed rows and passes its events on.
class NodeTableAdapter : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit NodeTableAdapter(NodeTableView& owner) : owner_(&owner) {}
    // Called by the owner's destructor. The ui table can live on and keep asking; with owner_ null
    // it gets zero sections and zero rows, and its events go nowhere.
    void detach() { owner_ = nullptr; }

    std::int64_t numberOfSections(ui::TableView&) override { return owner_ ? owner_->numberOfSections() : 0; }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t section) override {
        return owner_ ? owner_->numberOfRows(section) : 0;
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCell(kReuseIdentifier, ip);
        if (owner_) owner_->showNode(*cell, ip);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, const IndexPath& ip) override {
        return owner_ ? owner_->heightForRow(ip) : 0;
    }
    void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const IndexPath& ip) override {
        auto* c = dynamic_cast<NodeTableCell*>(&cell);
        if (auto d = delegate(); d && c && c->node()) d->willDisplayRow(*owner_, *c->node(), ip);
    }
    void didEndDisplayingCell(ui::TableView&, ui::TableViewCell& cell, const IndexPath& ip) override {
        auto* c = dynamic_cast<NodeTableCell*>(&cell);
        if (!c || !c->node()) return;
        // A copy of the pointer, so the node lives through the delegate call even if the cell lets
        // go of it there. owner_ is tested again before parking because the delegate may have
        // dropped the table view, whose destructor clears it.
        auto node = c->node();
        if (auto d = delegate()) d->didEndDisplayingRow(*owner_, *node, ip);
        if (owner_) owner_->park(node, ip);
    }
    bool shouldHighlightRow(ui::TableView&, const IndexPath& ip) override {
        auto d = delegate();
        return !d || d->shouldHighlightRow(*owner_, ip);
    }
    void didSelectRow(ui::TableView&, const IndexPath& ip) override {
        if (auto d = delegate()) d->didSelectRow(*owner_, ip);
    }
    void didDeselectRow(ui::TableView&, const IndexPath& ip) override {
        if (auto d = delegate()) d->didDeselectRow(*owner_, ip);
    }

    void scrollViewDidScroll(ui::ScrollView& s) override {
        if (auto d = delegate()) d->scrollViewDidScroll(s);
    }
    void scrollViewWillBeginDragging(ui::ScrollView& s) override {
        if (auto d = delegate()) d->scrollViewWillBeginDragging(s);
    }
    void scrollViewWillEndDragging(ui::ScrollView& s, ui::Point v, ui::Point& target) override {
        if (auto d = delegate()) d->scrollViewWillEndDragging(s, v, target);
    }
    void scrollViewDidEndDragging(ui::ScrollView& s, bool decelerate) override {
        if (auto d = delegate()) d->scrollViewDidEndDragging(s, decelerate);
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView& s) override {
        if (auto d = delegate()) d->scrollViewWillBeginDecelerating(s);
    }
    void scrollViewDidEndDecelerating(ui::ScrollView& s) override {
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(s);
    }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& s) override {
        if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(s);
    }
    bool scrollViewShouldScrollToTop(ui::ScrollView& s) override {
        auto d = delegate();
        return !d || d->scrollViewShouldScrollToTop(s);
    }
    void scrollViewDidScrollToTop(ui::ScrollView& s) override {
        if (auto d = delegate()) d->scrollViewDidScrollToTop(s);
    }

private:
    // Null when the owner is gone as well as when no delegate is set. A non-null result therefore
    // means owner_ was set too, and the handlers above dereference it on that ground.
    std::shared_ptr<NodeTableDelegate> delegate() const { return owner_ ? owner_->delegate() : nullptr; }
    NodeTableView* owner_;
};

}  // namespace detail

// --- construction --------------------------------------------------------------

std::shared_ptr<NodeTableView> NodeTableView::make(ui::Rect frame, ui::TableViewStyle style) {
    // The width callback is set here and not in the constructor: a weak reference to the table can
    // be taken only once a shared_ptr owns it.
    std::shared_ptr<NodeTableView> table(new NodeTableView(frame, style));
    // The table view may stay in a view tree after this object is gone: it holds it weakly.
    static_cast<NodeBackingTable&>(*table->table_).onWidthChange =
        weakAction(table.get(), &NodeTableView::remeasureForWidth);
    return table;
}

NodeTableView::NodeTableView(ui::Rect frame, ui::TableViewStyle style)
    : table_(ui::make<NodeBackingTable>(frame, style)),
      adapter_(std::make_shared<detail::NodeTableAdapter>(*this)) {
    table_->registerClass<NodeTableCell>(kReuseIdentifier);
    table_->setDataSource(adapter_);
    table_->setDelegate(adapter_);
}

// Nodes can be held elsewhere and outlive the table, so their callbacks are cleared along with the
// adapter's pointer back to this object.
NodeTableView::~NodeTableView() {
    adapter_->detach();
    for (auto& s : sections_)
        for (auto& r : s)
            if (r.node) r.node->setOnLayoutInvalidated(nullptr);
}

// --- queries ----------------------------------------------------------------------

std::int64_t NodeTableView::numberOfRows(std::int64_t section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<std::int64_t>(sections_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<CellNode> NodeTableView::nodeForRow(const IndexPath& ip) const {
    if (ip.row < 0 || ip.row >= numberOfRows(ip.section)) return nullptr;
    return sections_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)].node;
}

// Looks the node up in positions_, an index filled on demand. placed_[s] says how many rows of
// section s, from the front, have been read into it, so a lookup reads only the rows past that
// mark. A different number of sections makes the marks meaningless, and the index is then built
// from nothing.
std::optional<IndexPath> NodeTableView::indexPathForNode(const CellNode& node) const {
    if (placed_.size() != sections_.size()) {
        positions_.clear();
        placed_.assign(sections_.size(), 0);
    }
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& rows = sections_[s];
        // Rows that have no node yet are passed over but still count as read, which is why
        // makeFreshNodes lowers the mark when it fills one. emplace leaves an existing entry
        // alone, so the earliest row wins.
        for (std::size_t r = placed_[s]; r < rows.size(); ++r)
            if (const CellNode* n = rows[r].node.get())  // a node in two rows: the first
                positions_.emplace(
                    n, IndexPath::forRow(static_cast<std::int64_t>(r), static_cast<std::int64_t>(s)));
        placed_[s] = rows.size();
    }
    auto it = positions_.find(&node);
    if (it == positions_.end()) return std::nullopt;
    return it->second;
}

// Call this before the rows change, because it finds the entries to erase through the nodes still
// standing at their old indexes. It takes back everything from the given row on, later sections
// included: a node held by two rows is indexed under the first, and when that row goes the later
// one must be read again to be found.
void NodeTableView::forgetPositions(std::size_t section, std::size_t row) {
    if (placed_.size() != sections_.size()) return forgetAllPositions();
    for (std::size_t s = section; s < sections_.size(); ++s) {
        const auto& rows = sections_[s];
        for (std::size_t r = s == section ? row : 0; r < placed_[s] && r < rows.size(); ++r) {
            const CellNode* n = rows[r].node.get();
            if (!n) continue;
            auto it = positions_.find(n);
            // The entry may belong to an earlier row that holds the same node; that row has not
            // moved, so its entry is kept.
            if (it != positions_.end() &&
                it->second == IndexPath::forRow(static_cast<std::int64_t>(r), static_cast<std::int64_t>(s)))
                positions_.erase(it);
        }
        // Lowers the mark and never raises it: with 10 rows read and a change at row 3 the mark
        // becomes 3, while a section read only up to row 2 stays at 2.
        placed_[s] = std::min(placed_[s], s == section ? row : 0);
    }
}

void NodeTableView::forgetAllPositions() {
    positions_.clear();
    placed_.clear();
}

std::vector<std::shared_ptr<CellNode>> NodeTableView::visibleNodes() {
    std::vector<std::shared_ptr<CellNode>> out;
    for (auto& cell : table_->visibleCells())
        if (auto* c = dynamic_cast<NodeTableCell*>(cell.get()); c && c->node()) out.push_back(c->node());
    return out;
}

double NodeTableView::width() const {
    return table_->bounds().size.width;
}

// The row must have a node. Minimum and maximum width are both the table's, so only the height is
// free. The parent size is left infinite, which makes a fractional width or height in the node's
// own style count as unset. measuredWidth records the width this result holds for.
void NodeTableView::measure(Row& row) {
    const double w = width();
    row.layout = row.node->layoutThatFits({{w, 0}, {w, kInfinity}});
    row.height = row.layout->size.height;
    row.measuredWidth = w;
}

double NodeTableView::heightForRow(const IndexPath& ip) {
    if (ip.row < 0 || ip.row >= numberOfRows(ip.section)) return 0;
    Row& row = sections_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
    // The stored height is reused until the table's width changes or the node asks for layout, so
    // repeated queries from the table are cheap.
    if (row.node && (row.measuredWidth != width() || row.node->needsLayout())) measure(row);
    return row.height;
}

void NodeTableView::showNode(ui::TableViewCell& cell, const IndexPath& ip) {
    auto* c = dynamic_cast<NodeTableCell*>(&cell);
    auto node = nodeForRow(ip);
    if (!c || !node) return;
    const double height = heightForRow(ip);  // measures again first when the node asked for it
    const Row& row = sections_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
    // The stored layout goes along only when it was computed for the current width; otherwise the
    // cell lays the node out itself.
    c->show(node, width(), height, row.measuredWidth == width() ? row.layout : nullptr);
    dropFarViews();
}

// Remembers a node whose row left the screen so that dropFarViews can unload its view later. Nodes
// without a view have nothing to unload and are not listed.
void NodeTableView::park(const std::shared_ptr<CellNode>& node, const IndexPath& ip) {
    if (node->isNodeLoaded()) parked_.push_back({node, ip});
}

// A row more than a screen away from the visible rows lets its views go, as a reused cell would:
// a long page otherwise keeps the views of every row it ever showed. Its node and layout stay,
// so it shows again without being made or measured anew. A row made and passed by without being
// shown lets go of what it fetched (its pictures) the same way.
void NodeTableView::dropFarViews() {
    if (parked_.empty() && unshown_.empty()) return;
    const ui::Rect shown = table_->bounds();
    const double reach = shown.size.height;
    // One screen height is kept on each side. Scrolled to 2000 with a height of 800, the kept band
    // runs from 1200 to 3600; a row at 1100 that is 80 high ends at 1180 and is let go.
    const double top = shown.origin.y - reach, bottom = shown.origin.y + shown.size.height + reach;
    std::erase_if(unshown_, [&](Parked& p) {
        auto node = p.node.lock();
        if (!node || node->isNodeLoaded()) return true;  // gone, or shown: its view will say
        // The stored path is only a hint, since updates committed in the meantime may have moved
        // the row. It is checked against the node and looked up again when they differ.
        if (nodeForRow(p.indexPath) != node) {
            auto ip = indexPathForNode(*node);
            if (!ip) return true;
            p.indexPath = *ip;
        }
        const ui::Rect r = table_->rectForRow(p.indexPath);
        if (r.origin.y + r.size.height >= top && r.origin.y <= bottom) return false;
        node->releaseContents();
        return true;
    });
    if (parked_.empty()) return;
    std::erase_if(parked_, [&](Parked& p) {
        auto node = p.node.lock();
        if (!node || !node->isNodeLoaded()) return true;
        // The entry is dropped without unloading; the node is parked anew the next time its cell
        // stops being displayed.
        if (node->view()->isDescendantOf(table_.get())) return true;  // on screen again
        if (nodeForRow(p.indexPath) != node) {
            auto ip = indexPathForNode(*node);
            // No row holds this node any more, so there is no distance to judge and its view goes
            // at once.
            if (!ip) {
                node->unloadView();
                return true;
            }
            p.indexPath = *ip;
        }
        const ui::Rect r = table_->rectForRow(p.indexPath);
        if (r.origin.y + r.size.height >= top && r.origin.y <= bottom) return false;
        node->unloadView();
        return true;
    });
}

bool NodeTableView::scrollToRow(const IndexPath& ip, ui::TableViewScrollPosition position, bool animated) {
    return table_->scrollToRow(ip, position, animated);
}

void NodeTableView::scrollRectToVisible(const ui::Rect& rect, bool animated) {
    table_->scrollRectToVisible(rect, animated);
}

// --- recording --------------------------------------------------------------------

void NodeTableView::reloadData(std::function<void()> completion) {
    Op op;
    op.kind = Op::Kind::Reload;
    op.reloadCompletion = std::move(completion);
    enqueue(std::move(op));
}

void NodeTableView::performBatchUpdates(const std::function<void()>& updates,
                                        std::function<void(bool)> completion) {
    // Nested calls add to the same batch_: only the call that brings the depth back to zero queues
    // an op, holding the updates of all levels in the order they were recorded.
    ++batchDepth_;
    if (updates) updates();
    if (--batchDepth_ > 0) return;
    Op op;
    op.kind = Op::Kind::Batch;
    op.updates = std::move(batch_);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
    // before the next batch records into it.
    batch_.clear();
    op.batchCompletion = std::move(completion);
    enqueue(std::move(op));
}

void NodeTableView::record(ui::TableUpdate update) {
    if (batchDepth_ > 0) {
        batch_.push_back(std::move(update));
        return;
    }
    // Outside a batch, a single change becomes a batch of its own, so commitBatch is the one path
    // for every row and section change.
    performBatchUpdates([&] { batch_.push_back(std::move(update)); });
}

void NodeTableView::insertRows(const std::vector<IndexPath>& rows, ui::TableViewRowAnimation animation) {
    record({ui::TableUpdate::Kind::InsertRows, rows, {}, animation});
}
void NodeTableView::deleteRows(const std::vector<IndexPath>& rows, ui::TableViewRowAnimation animation) {
    record({ui::TableUpdate::Kind::DeleteRows, rows, {}, animation});
}
void NodeTableView::reloadRows(const std::vector<IndexPath>& rows, ui::TableViewRowAnimation animation) {
    record({ui::TableUpdate::Kind::ReloadRows, rows, {}, animation});
}
void NodeTableView::insertSections(const std::vector<std::int64_t>& sections,
                                   ui::TableViewRowAnimation animation) {
    record({ui::TableUpdate::Kind::InsertSections, {}, sections, animation});
}
void NodeTableView::deleteSections(const std::vector<std::int64_t>& sections,
                                   ui::TableViewRowAnimation animation) {
    record({ui::TableUpdate::Kind::DeleteSections, {}, sections, animation});
}
void NodeTableView::reloadSections(const std::vector<std::int64_t>& sections,
                                   ui::TableViewRowAnimation animation) {
    record({ui::TableUpdate::Kind::ReloadSections, {}, sections, animation});
}

void NodeTableView::enqueue(Op op) {
    pending_.push_back(std::move(op));
    scheduleCommit();
}

// Several requests before the main queue gets to run share one commit. The task holds the table
// weakly, so a queued commit does not keep it alive.
void NodeTableView::scheduleCommit() {
    if (commitScheduled_) return;
    commitScheduled_ = true;
    dispatch::main().async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            // Cleared before committing, so that work recorded during the commit can schedule
            // another one.
            self->commitScheduled_ = false;
            self->commit();
        }
    });
}

bool NodeTableView::hasPendingUpdates() const {
    // Nodes waiting to be measured again count as pending too, not only queued ops.
    return !pending_.empty() || !dirty_.empty();
}

void NodeTableView::waitUntilAllUpdatesAreCommitted() {
    // Commits on the spot. A commit already scheduled on the main queue still runs later and
    // handles whatever has been recorded since.
    commit();
}

// --- committing -------------------------------------------------------------------

void NodeTableView::commit() {
    if (committing_) return;  // a completion that records more is committed by the next pass
    committing_ = true;
    // The data source, delegate or a completion may release the last outside reference during the
    // commit; this one keeps the table alive to the end of it.
    auto self = shared_from_this();
    while (!pending_.empty()) {
        // The op is moved out and its slot erased before it runs, because the callbacks it
        // triggers may append to pending_ and so invalidate references into it.
        Op op = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (op.kind == Op::Kind::Reload)
            commitReload(op);
        else
            commitBatch(op);
    }
    // Runs after the ops, when rows have their final indexes and nodes that lost their row can be
    // skipped.
    commitRelayouts();
    committing_ = false;
}

// Never returns null, which measure relies on. The data source's block is tried first, then its
// nodeForRow, and an empty CellNode stands in when both yield nothing, so the row count still
// matches.
std::shared_ptr<CellNode> NodeTableView::makeNode(const IndexPath& ip) {
    std::shared_ptr<CellNode> node;
    if (auto ds = dataSource()) {
        if (auto block = ds->nodeBlockForRow(*this, ip)) node = block();
        if (!node) node = ds->nodeForRow(*this, ip);
    }
    if (!node) {
        VLOG_ERROR("node table: no node for row [{}, {}]", ip.section, ip.row);
        node = CellNode::make();
    }
    // The table owns the row, the row owns the node and the node owns this callback; a strong
    // reference here would close that circle and none of them would be freed.
    std::weak_ptr<NodeTableView> weak = weak_from_this();
    node->setOnLayoutInvalidated([weak](DisplayNode& n) {
        if (auto self = weak.lock()) self->nodeNeedsLayout(static_cast<CellNode&>(n));
    });
    return node;
}

// Makes placeholders only: each row is marked fresh and has no node until makeFreshNodes runs.
// Without a data source, or with a negative count, the section is empty.
std::vector<NodeTableView::Row> NodeTableView::freshRows(std::int64_t section) {
    auto ds = dataSource();
    const std::int64_t n = ds ? std::max<std::int64_t>(0, ds->numberOfRows(*this, section)) : 0;
    std::vector<Row> rows(static_cast<std::size_t>(n));
    for (auto& r : rows) r.fresh = true;
    return rows;
}

// Runs once all insertions and deletions are applied, so the data source is asked for nodes by
// final index paths. Besides new rows it handles reloaded ones, whose old node is still in place
// and has its callback cleared first.
void NodeTableView::makeFreshNodes() {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        for (std::size_t r = 0; r < sections_[s].size(); ++r) {
            Row& row = sections_[s][r];
            if (!row.fresh) continue;
            // A fresh row may already have been read into the index, either empty or with its old
            // node. Taking it back lets the new node be found and removes the entry keyed by the
            // old node's address.
            if (s < placed_.size() && r < placed_[s]) forgetPositions(s, r);
            if (row.node) row.node->setOnLayoutInvalidated(nullptr);
            const auto ip = IndexPath::forRow(static_cast<std::int64_t>(r), static_cast<std::int64_t>(s));
            row.node = makeNode(ip);
            row.fresh = false;
            measure(row);
            // Every new node starts as not shown; dropFarViews releases its contents if its row
            // lies beyond reach before it ever gets a view.
            if (row.node) unshown_.push_back({row.node, ip});
        }
    }
}

void NodeTableView::commitReload(Op& op) {
    for (auto& s : sections_)
        for (auto& r : s)
            if (r.node) r.node->setOnLayoutInvalidated(nullptr);
    // Index entries are keyed by raw node address, so they are dropped together with the rows that
    // kept those nodes alive.
    sections_.clear();
    forgetAllPositions();
    auto ds = dataSource();
    const std::int64_t count = ds ? std::max<std::int64_t>(0, ds->numberOfSections(*this)) : 0;
    for (std::int64_t s = 0; s < count; ++s) sections_.push_back(freshRows(s));
    // All sections exist before the first node is made, and all nodes are measured before the ui
    // table reloads, since it then asks for counts, heights and cells from these rows.
    makeFreshNodes();
    table_->reloadData(std::move(op.reloadCompletion));
}

void NodeTableView::commitBatch(Op& op) {
    using Kind = ui::TableUpdate::Kind;
    // Turned off by an index out of range, an unsupported move or a count that differs from the
    // data source. The batch is still walked to its end, then given up for a full reload.
    bool consistent = true;
    // Tests against sections_ as it stands at that moment. Paths keep their old meaning during the
    // deletions because those run from the back.
    auto validOld = [&](const IndexPath& ip) {
        return ip.section >= 0 && ip.section < static_cast<std::int64_t>(sections_.size()) && ip.row >= 0 &&
               ip.row < static_cast<std::int64_t>(sections_[static_cast<std::size_t>(ip.section)].size());
    };
    // The nodes of rows taken out; those no row holds any more stop telling this table.
    std::vector<std::shared_ptr<CellNode>> removed;
    auto takeOut = [&](std::vector<Row>& rows, std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r)
            if (rows[r].node) removed.push_back(rows[r].node);
    };
    std::vector<IndexPath> deletes, inserts;
    // Changes are gathered by kind first, so the order in which they were recorded does not
    // matter: deletions use indexes from before the batch, insertions those from after it.
    std::vector<std::int64_t> deletedSections, insertedSections, reloadedSections;
    for (const auto& u : op.updates) {
        switch (u.kind) {
            case Kind::ReloadRows:
                for (const auto& ip : u.indexPaths) {
                    // Only marked here. The flag travels with the row through the deletions and
                    // insertions below, and makeFreshNodes replaces the node at the row's final
                    // place.
                    if (!validOld(ip))
                        consistent = false;
                    else
                        sections_[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]
                            .fresh = true;
                }
                break;
            case Kind::DeleteRows:
                deletes.insert(deletes.end(), u.indexPaths.begin(), u.indexPaths.end());
                break;
            case Kind::InsertRows:
                inserts.insert(inserts.end(), u.indexPaths.begin(), u.indexPaths.end());
                break;
            case Kind::DeleteSections:
                deletedSections.insert(deletedSections.end(), u.sections.begin(), u.sections.end());
                break;
            case Kind::InsertSections:
                insertedSections.insert(insertedSections.end(), u.sections.begin(), u.sections.end());
                break;
            case Kind::ReloadSections:
                reloadedSections.insert(reloadedSections.end(), u.sections.begin(), u.sections.end());
                break;
            case Kind::MoveRow:
                consistent = false;
                break;  // not offered by this table
        }
    }
    // Adding, removing or replacing a section shifts or empties whole runs of rows, so the index
    // is rebuilt instead of being trimmed section by section.
    if (!deletedSections.empty() || !insertedSections.empty() || !reloadedSections.empty())
        forgetAllPositions();
    // Old indexes: reloaded sections and deletions, from the back so indexes stay put.
    for (auto s : reloadedSections) {
        if (s < 0 || s >= static_cast<std::int64_t>(sections_.size())) {
            consistent = false;
            continue;
        }
        auto& rows = sections_[static_cast<std::size_t>(s)];
        takeOut(rows, 0, rows.size());
        rows = freshRows(s);
    }
    std::sort(deletes.begin(), deletes.end());
    // A row named twice must go once; a second erase at the same index would take its neighbour.
    deletes.erase(std::unique(deletes.begin(), deletes.end()), deletes.end());
    // Deleting 1 and 3 from A B C D E removes D, then B, and leaves A C E. From the front, index 3
    // would mean E once B was gone.
    for (auto it = deletes.rbegin(); it != deletes.rend(); ++it) {
        // The row goes with its section below.
        if (std::find(deletedSections.begin(), deletedSections.end(), it->section) != deletedSections.end())
            continue;
        if (!validOld(*it)) {
            consistent = false;
            continue;
        }
        const auto s = static_cast<std::size_t>(it->section), r = static_cast<std::size_t>(it->row);
        auto& rows = sections_[s];
        forgetPositions(s, r);
        takeOut(rows, r, r + 1);
        rows.erase(rows.begin() + it->row);
    }
    // Sections go after single rows, because the row paths above still count the old sections.
    std::sort(deletedSections.begin(), deletedSections.end());
    deletedSections.erase(std::unique(deletedSections.begin(), deletedSections.end()), deletedSections.end());
    for (auto it = deletedSections.rbegin(); it != deletedSections.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<std::int64_t>(sections_.size())) {
            consistent = false;
            continue;
        }
        auto& rows = sections_[static_cast<std::size_t>(*it)];
        takeOut(rows, 0, rows.size());
        sections_.erase(sections_.begin() + *it);
    }
    // New indexes: insertions from the front.
    std::sort(insertedSections.begin(), insertedSections.end());
    // Ascending order makes each index final when it is used: sections inserted at 1 and 3 into A
    // C E give A X C Y E. An index equal to the current count appends.
    for (auto s : insertedSections) {
        if (s < 0 || s > static_cast<std::int64_t>(sections_.size())) {
            consistent = false;
            continue;
        }
        sections_.insert(sections_.begin() + s, freshRows(s));
    }
    std::sort(inserts.begin(), inserts.end());
    for (const auto& ip : inserts) {
        // freshRows already gave an inserted section the data source's full row count. Adding its
        // rows one by one as well would turn 3 rows into 4 for a single listed insertion.
        if (std::find(insertedSections.begin(), insertedSections.end(), ip.section) != insertedSections.end())
            continue;
        if (ip.section < 0 || ip.section >= static_cast<std::int64_t>(sections_.size())) {
            consistent = false;
            continue;
        }
        auto& rows = sections_[static_cast<std::size_t>(ip.section)];
        if (ip.row < 0 || ip.row > static_cast<std::int64_t>(rows.size())) {
            consistent = false;
            continue;
        }
        forgetPositions(static_cast<std::size_t>(ip.section), static_cast<std::size_t>(ip.row));
        Row fresh;
        fresh.fresh = true;
        rows.insert(rows.begin() + ip.row, std::move(fresh));
    }
    // The result must match what the data source now says.
    if (auto ds = dataSource()) {
        // Counts are all that can be compared; the loop ends at the first section that differs.
        if (ds->numberOfSections(*this) != numberOfSections()) consistent = false;
        for (std::int64_t s = 0; consistent && s < numberOfSections(); ++s)
            if (ds->numberOfRows(*this, s) != numberOfRows(s)) consistent = false;
    }
    if (!consistent) {
        VLOG_ERROR("node table: a batch update does not match the data source; reloading");
        // commitReload clears the callbacks of nodes still in sections_; those already taken out
        // are reachable only through removed.
        for (auto& node : removed) node->setOnLayoutInvalidated(nullptr);
        Op reload;
        commitReload(reload);
        if (op.batchCompletion) {
            // Reported on a later turn of the main queue, so the caller's code does not run in the
            // middle of this commit.
            dispatch::main().async([c = std::move(op.batchCompletion)] { c(false); });
        }
        return;
    }
    // The lookup finds a node that another row still holds, and that one keeps its callback. If
    // the data source hands out a removed node again, makeNode installs the callback anew, so this
    // has to come before makeFreshNodes.
    for (auto& node : removed)
        if (!indexPathForNode(*node)) node->setOnLayoutInvalidated(nullptr);
    // The nodes are ready before the ui table hears of the batch, because it may ask for the new
    // counts, heights and cells while applying it.
    makeFreshNodes();
    auto status = table_->performBatchUpdates(
        [&] {
            // The updates are replayed as recorded, with duplicates and their own animations, so
            // the ui table judges the original batch and not the sorted lists used above.
            for (const auto& u : op.updates) {
                fnd::Status st;
                switch (u.kind) {
                    case Kind::InsertRows:
                        st = table_->insertRows(u.indexPaths, u.animation);
                        break;
                    case Kind::DeleteRows:
                        st = table_->deleteRows(u.indexPaths, u.animation);
                        break;
                    case Kind::ReloadRows:
                        st = table_->reloadRows(u.indexPaths, u.animation);
                        break;
                    case Kind::InsertSections:
                        st = table_->insertSections(u.sections, u.animation);
                        break;
                    case Kind::DeleteSections:
                        st = table_->deleteSections(u.sections, u.animation);
                        break;
                    case Kind::ReloadSections:
                        st = table_->reloadSections(u.sections, u.animation);
                        break;
                    case Kind::MoveRow:
                        break;
                }
                (void)st;  // the batch as a whole answers below
            }
        },
        op.batchCompletion);
    if (!status.ok()) {
        VLOG_ERROR("node table: the table refused a batch: {}", status.error().message);
        // The committed rows already match the data source, so the ui table just reads them again;
        // no node is made a second time.
        table_->reloadData();
    }
}

// Called from the backing table's layout pass, before rows are placed.
void NodeTableView::remeasureForWidth() {
    bool changed = false;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        for (std::size_t r = 0; r < sections_[s].size(); ++r) {
            Row& row = sections_[s][r];
            if (!row.node || row.measuredWidth == width()) continue;
            measure(row);
            // Once one height is known to differ the table is not asked about the others, but
            // every row with an outdated width is still measured.
            changed = changed || table_->rectForRow(IndexPath::forRow(static_cast<std::int64_t>(r),
                                                                      static_cast<std::int64_t>(s)))
                                         .size.height != row.height;
        }
    }
    // The batch is empty since no row came or went; it runs only when some height differs from
    // what the table shows.
    if (changed) (void)table_->performBatchUpdates([] {});
}

void NodeTableView::nodeNeedsLayout(CellNode& node) {
    auto self = shared_from_this();
    // Only notes the node. It is measured in commitRelayouts, so invalidations made before the
    // scheduled commit runs are handled in one pass.
    dirty_.push_back(sharedFrom(&node));
    scheduleCommit();
}

void NodeTableView::commitRelayouts() {
    if (dirty_.empty()) return;
    // Taken out first: measuring or showing a node may invalidate layouts again, and those land in
    // dirty_ for a later commit instead of in the list being walked.
    auto dirty = std::move(dirty_);
    dirty_.clear();
    std::vector<IndexPath> changed;
    for (auto& weak : dirty) {
        // The list does not keep nodes alive. A node that has died, or that no row holds any more,
        // is skipped.
        auto node = weak.lock();
        if (!node) continue;
        auto ip = indexPathForNode(*node);
        if (!ip) continue;
        Row& row = sections_[static_cast<std::size_t>(ip->section)][static_cast<std::size_t>(ip->row)];
        measure(row);
        // Compared with what the table shows: a height query may have re-measured already.
        if (table_->rectForRow(*ip).size.height != row.height) changed.push_back(*ip);
    }
    // The table asks those rows' heights again and moves the rows below them.
    if (!changed.empty() && !table_->reloadRowHeights(changed).ok()) (void)table_->performBatchUpdates([] {});
    // Visible cells are refreshed even when no height changed, since a node's contents can move
    // within the same height. showNode then hands each cell the layout just measured.
    for (auto& cell : table_->visibleCells()) {
        auto* c = dynamic_cast<NodeTableCell*>(cell.get());
        if (!c || !c->node()) continue;
        if (auto ip = indexPathForNode(*c->node())) showNode(*c, *ip);
    }
}

}  // namespace nodes
