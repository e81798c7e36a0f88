/*
 * Shows a scrolling set of cells and supplementary views, holding views only for what the layout
 * places in the visible bounds. ensureLoaded() caches the data source's counts, and
 * prepareLayoutIfNeeded() calls it before running the layout and setting the content size.
 * layoutSubviews() then compares the layout's attributes with the views on screen, recycles those
 * that left into pools and asks the data source for those that came in. loaded_ and the layout's
 * valid_ say which of these steps must be done again. Selection is kept by index path in
 * selected_, apart from the cells, so it survives scrolling.
 */
#include "ui/CollectionView.h"

#include <algorithm>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "log/Log.h"
#include "ui/Nib.h"
#include "ui/Window.h"

namespace ui {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& a) {
    setFrame(a.frame);
    // Skips the call in the usual case of no transform before or after, but still resets one left
    // on a recycled view.
    if (!a.transform.isIdentity() || !transform().isIdentity()) setTransform(a.transform);
    setAlpha(a.alpha);
    setHidden(a.hidden);
}

CollectionViewCell::CollectionViewCell(Rect frame) : CollectionReusableView(frame) {
    contentView_ = ui::make<View>(Rect(Point{0, 0}, frame.size));
}

void CollectionViewCell::setUp() {
    CollectionReusableView::setUp();
    // Attached here and not in the constructor, and at index 0 so that subviews added earlier stay
    // in front of it.
    insertSubview(contentView_, 0);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind the content view, which moves up by one. Null just removes the old
    // background.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// Writes the flags directly, without going through setSelected(). The collection sets the
// selection again when it shows the cell for its next item.
void CollectionViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
}

void CollectionViewCell::layoutSubviews() {
    Rect b(Point{0, 0}, bounds().size);
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
}

void CollectionViewCell::touchesEnded(const Touch& /*touch*/) {
    // endDisplaying() clears the cell's link to its collection, so a touch that ends after the
    // cell was recycled does nothing.
    if (auto cv = collectionView()) cv->cellTapped(*this);
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
    // Together with the null check in setCollectionViewLayout(), this keeps layout_ from being
    // null, and the other methods use it unchecked.
    if (!layout_) layout_ = std::make_shared<FlowLayout>();
}

CollectionView::~CollectionView() = default;

void CollectionView::setUp() {
    ScrollView::setUp();
    // The layout's link back needs a shared_ptr that owns the collection, which does not exist yet
    // in the constructor.
    layout_->collectionView_ = weakFrom(this);
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    if (!layout) return;
    layout_ = std::move(layout);
    layout_->collectionView_ = weakFrom(this);
    layout_->invalidateLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Nothing is read from the new source yet: the next call that needs the counts, or the next
    // layout, loads them.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The base class keeps its own copy for the scroll events. It has to come first, because the
    // next line moves the pointer away.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
    layout_->invalidateLayout();
}

// Registering an id again replaces its factory, but cells already waiting in the pool for that id
// are still handed out first.
void CollectionView::registerClass(const std::string& id, CellFactory factory) {
    factories_[id] = std::move(factory);
}

void CollectionView::registerNib(const std::string& id, std::string nibName) {
    // Nib cells share the table with class cells, so the later registration of an id wins.
    registerClass(id, Nib::cellFactory<CollectionViewCell>(std::move(nibName)));
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& id,
                                               SupplementaryFactory factory) {
    // The kind is part of the key, so a header and a footer may use the same id.
    supplementaryFactories_[kind + "/" + id] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& id,
                                                                        const IndexPath& ip) {
    auto& waiting = pool_[id];
    // Takes the cell recycled last and has it reset before the data source fills it. The factory
    // runs only when no cell is waiting.
    if (!waiting.empty()) {
        auto cell = std::move(waiting.back());
        waiting.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<CollectionViewCell> cell;
    if (auto f = factories_.find(id); f != factories_.end()) cell = f->second();
    // An unknown id, or a factory that makes nothing, is logged and answered with a plain cell, so
    // the caller never gets null.
    if (!cell) {
        VLOG_ERROR("no collection cell registered as \"{}\" for item {}", id, ip.toString());
        cell = ui::make<CollectionViewCell>();
    }
    // This is the key endDisplaying() pools the cell under, so it comes back for the same id.
    cell->reuseIdentifier_ = id;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& id, const IndexPath& ip) {
    std::string key = kind + "/" + id;
    auto& waiting = supplementaryPool_[key];
    if (!waiting.empty()) {
        auto v = std::move(waiting.back());
        waiting.pop_back();
        v->prepareForReuse();
        return v;
    }
    std::shared_ptr<CollectionReusableView> v;
    if (auto f = supplementaryFactories_.find(key); f != supplementaryFactories_.end()) v = f->second();
    if (!v) {
        VLOG_ERROR("no {} view registered as \"{}\" for {}", kind, id, ip.toString());
        v = ui::make<CollectionReusableView>();
    }
    // Holds the whole "kind/id" key and not just the id, because the recycling code uses it
    // directly as the pool key.
    v->reuseIdentifier_ = key;
    return v;
}

std::size_t CollectionView::reusableCellCount() const {
    // Counts waiting cells only: neither those on screen nor the supplementary views are included.
    std::size_t n = 0;
    for (const auto& [id, cells] : pool_) n += cells.size();
    return n;
}

// --- data ---------------------------------------------------------------------

void CollectionView::loadCounts() {
    auto ds = dataSource();
    // Without a data source there are no sections, so the loop below never reaches the null
    // pointer. Negative counts are taken as 0 throughout.
    std::int64_t sections = ds ? std::max<std::int64_t>(0, ds->numberOfSections(*this)) : 0;
    counts_.assign(static_cast<std::size_t>(sections), 0);
    for (std::int64_t s = 0; s < sections; ++s) {
        counts_[static_cast<std::size_t>(s)] = std::max<std::int64_t>(0, ds->numberOfItems(*this, s));
    }
}

void CollectionView::ensureLoaded() {
    if (loaded_) return;
    // Set before the work, because the delegate and data source are called from here and may ask
    // for counts; they then return at once instead of loading again.
    loaded_ = true;
    // Runs before the counts change, so the delegate hears of the old cells under their old index
    // paths.
    recycleAll();
    // After a reload the same index path may name another item, so the selection is not carried
    // over.
    selected_.clear();
    loadCounts();
    layout_->valid_ = false;
}

void CollectionView::reloadData(std::function<void()> completion) {
    // Has to be cleared first, or ensureLoaded() would return without doing anything.
    loaded_ = false;
    reloadKeepingFocus(*this, [this] { ensureLoaded(); });
    setNeedsLayout();
    if (completion) {
        // The completion runs in a later turn of the main queue and after a forced layout, so the
        // new cells are there when it looks. If the collection is gone by then, it is not called.
        dispatch::main().async([weak = weakFrom(this), completion = std::move(completion)] {
            auto self = weak.lock();
            if (!self) return;
            self->layoutIfNeeded();
            completion();
        });
    }
}

void CollectionView::reloadItems(const std::vector<IndexPath>& items) {
    ensureLoaded();
    for (const auto& ip : items) {
        auto it = visible_.find(ip);
        if (it == visible_.end()) continue;
        // A copy of the pointer keeps the cell alive once its map entry is erased. Items off
        // screen were skipped: they are asked for when they scroll in.
        auto cell = it->second;
        visible_.erase(it);
        endDisplaying(cell, ip);
    }
    // The next layout pass finds no cell at these paths and asks the data source for new ones.
    // selected_ is untouched, so a selected item comes back selected.
    layout_->invalidateLayout();
}

void CollectionView::reloadSections(const std::vector<std::int64_t>& sections) {
    ensureLoaded();
    // Collected up front, since reloadItems() erases from visible_ and would upset a loop over it.
    std::vector<IndexPath> items;
    for (const auto& [ip, cell] : visible_) {
        if (std::find(sections.begin(), sections.end(), ip.section) != sections.end()) items.push_back(ip);
    }
    auto ds = dataSource();
    for (auto s : sections) {
        // Only the named sections are counted again, and a section outside the cached range is
        // skipped.
        if (ds && s >= 0 && s < static_cast<std::int64_t>(counts_.size())) {
            counts_[static_cast<std::size_t>(s)] = std::max<std::int64_t>(0, ds->numberOfItems(*this, s));
        }
    }
    reloadItems(items);
}

fnd::Status CollectionView::applyCountChange(const std::vector<IndexPath>& inserted,
                                             const std::vector<IndexPath>& deleted) {
    // Every check comes before the first change, so a refused update leaves the cells, the counts
    // and the selection as they were. The data source must already hold the new data, while
    // counts_ still has the numbers from before.
    ensureLoaded();
    auto old = counts_;
    auto ds = dataSource();
    std::int64_t sections = ds ? std::max<std::int64_t>(0, ds->numberOfSections(*this)) : 0;
    // Only items may come and go here; another number of sections is an error.
    if (sections != static_cast<std::int64_t>(old.size())) {
        return fnd::makeError("ui.collection", 1,
                              "invalid collection update: the number of sections changed from " +
                                  std::to_string(old.size()) + " to " + std::to_string(sections));
    }
    for (std::int64_t s = 0; s < sections; ++s) {
        auto ins = std::count_if(inserted.begin(), inserted.end(),
                                 [&](const IndexPath& ip) { return ip.section == s; });
        auto del = std::count_if(deleted.begin(), deleted.end(),
                                 [&](const IndexPath& ip) { return ip.section == s; });
        std::int64_t now = std::max<std::int64_t>(0, ds->numberOfItems(*this, s));
        std::int64_t before = old[static_cast<std::size_t>(s)];
        // With 5 items before, 2 inserted and 1 deleted, the data source must now report 6.
        if (now != before + ins - del) {
            return fnd::makeError("ui.collection", 2,
                                  "invalid collection update: section " + std::to_string(s) + " has " +
                                      std::to_string(now) + " items after the update, but " +
                                      std::to_string(before) + " before, " + std::to_string(ins) +
                                      " inserted and " + std::to_string(del) + " deleted");
        }
    }
    // Deleted paths use the numbering from before the update, so they are checked against the old
    // counts: with 5 items, rows 0 to 4.
    for (const auto& ip : deleted) {
        if (ip.section < 0 || ip.section >= sections || ip.row < 0 ||
            ip.row >= old[static_cast<std::size_t>(ip.section)]) {
            return fnd::makeError("ui.collection", 3,
                                  "invalid collection update: no item " + ip.toString() + " to delete");
        }
    }
    // The shown cells come back in their new places at the next layout.
    recycleAll();
    // Inserted or deleted items shift the rows after them, so the stored paths could point at
    // other items.
    selected_.clear();
    loadCounts();
    layout_->invalidateLayout();
    return {};
}

fnd::Status CollectionView::insertItems(const std::vector<IndexPath>& items) {
    return applyCountChange(items, {});
}
fnd::Status CollectionView::deleteItems(const std::vector<IndexPath>& items) {
    return applyCountChange({}, items);
}

std::int64_t CollectionView::numberOfSections() {
    // Loads on demand, so the answer is right even before the first layout pass.
    ensureLoaded();
    return static_cast<std::int64_t>(counts_.size());
}

std::int64_t CollectionView::numberOfItems(std::int64_t section) {
    ensureLoaded();
    // A section out of range has no items; it is not an error.
    if (section < 0 || section >= static_cast<std::int64_t>(counts_.size())) return 0;
    return counts_[static_cast<std::size_t>(section)];
}

bool CollectionView::contains(const IndexPath& ip) const {
    // Looks only at the cached counts, and being const it cannot load them: its callers make sure
    // of that first.
    return ip.section >= 0 && ip.section < static_cast<std::int64_t>(counts_.size()) && ip.row >= 0 &&
           ip.row < counts_[static_cast<std::size_t>(ip.section)];
}

// --- layout -------------------------------------------------------------------

void CollectionView::prepareLayoutIfNeeded() {
    // Comes first because a fresh load marks the layout stale, which the checks below then see.
    ensureLoaded();
    // Compares sizes only, so scrolling alone does not cause a new layout, and the layout itself
    // may decide that it can live with the new size.
    if (layout_->valid_ && preparedSize_ != bounds().size &&
        layout_->shouldInvalidateLayoutForBoundsChange(bounds())) {
        layout_->valid_ = false;
    }
    // The lines are laid out inside the content inset: another inset is another layout.
    if (preparedInset_ != contentInset()) layout_->valid_ = false;
    if (layout_->valid_) return;
    // Set before prepare(), so that a layout asking the collection something from inside it does
    // not start a second preparation.
    layout_->valid_ = true;
    preparedSize_ = bounds().size;
    preparedInset_ = contentInset();
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::endDisplaying(const std::shared_ptr<CollectionViewCell>& cell, const IndexPath& ip) {
    // Callers take the cell out of visible_ first. It enters the pool last, after the delegate has
    // heard, so it cannot be dequeued for another item during that call.
    cell->removeFromSuperview();
    cell->collectionView_.reset();
    if (auto del = delegate()) del->didEndDisplayingCell(*this, *cell, ip);
    pool_[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::recycleAll() {
    // Moved to a local map so that a delegate called from the loop can query the collection
    // without disturbing the iteration. The clear() is needed since a moved-from map is not
    // guaranteed to be empty.
    auto shown = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : shown) endDisplaying(cell, ip);
    for (auto& [key, v] : visibleSupplementary_) {
        v->removeFromSuperview();
        supplementaryPool_[v->reuseIdentifier()].push_back(v);
    }
    visibleSupplementary_.clear();
}

void CollectionView::layoutSubviews() {
    // Adding subviews, setting the content size or a callback can ask for layout again; such a
    // nested call returns here and the outer pass finishes.
    if (layingOut_) return;
    layingOut_ = true;
    prepareLayoutIfNeeded();
    ScrollView::layoutSubviews();
    auto attributes = layout_->layoutAttributesForElementsInRect(bounds());
    // Both maps point into `attributes`, which must stay unchanged until the end of the pass.
    std::map<IndexPath, const CollectionViewLayoutAttributes*> cells;
    std::map<std::pair<std::string, IndexPath>, const CollectionViewLayoutAttributes*> supplementary;
    for (const auto& a : attributes) {
        if (a.category == CollectionElementCategory::Cell) {
            // A path beyond the cached counts is dropped, so the data source is never asked for an
            // item it did not report.
            if (contains(a.indexPath)) cells[a.indexPath] = &a;
        } else {
            supplementary[{a.elementKind, a.indexPath}] = &a;
        }
    }
    // Cells that left are recycled before new ones are requested, so a dequeue further down can
    // pick them up at once.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (cells.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        IndexPath ip = it->first;
        it = visible_.erase(it);
        endDisplaying(cell, ip);
    }
    for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
        if (supplementary.count(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        supplementaryPool_[it->second->reuseIdentifier()].push_back(it->second);
        it = visibleSupplementary_.erase(it);
    }
    auto ds = dataSource();
    auto del = delegate();
    // Keeps the collection alive through the data source and delegate calls below, and is the link
    // given to each new cell.
    auto self = sharedFrom(this);
    for (const auto& [ip, a] : cells) {
        if (auto found = visible_.find(ip); found != visible_.end()) {
            // A cell that stays keeps its content and only takes its new place; the data source is
            // not asked again.
            found->second->applyLayoutAttributes(*a);
            continue;
        }
        auto cell = ds ? ds->cellForItem(*this, ip) : nullptr;
        // An item must have a cell, so a missing one is logged and replaced by a plain one.
        if (!cell) {
            VLOG_ERROR("the collection's data source gave no cell for item {}", ip.toString());
            cell = ui::make<CollectionViewCell>();
        }
        (void)cell->contentView();
        cell->collectionView_ = self;
        // The cell may come from another item, so its selection is set either way from the stored
        // paths.
        cell->setSelected(selected_.count(ip) > 0);
        cell->applyLayoutAttributes(*a);
        // Recorded and added before the delegate hears of it, so that lookups from
        // willDisplayCell() find the cell in its final place.
        visible_[ip] = cell;
        addSubview(cell);
        if (del) del->willDisplayCell(*this, *cell, ip);
    }
    for (const auto& [key, a] : supplementary) {
        if (auto found = visibleSupplementary_.find(key); found != visibleSupplementary_.end()) {
            found->second->applyLayoutAttributes(*a);
            continue;
        }
        auto v = ds ? ds->viewForSupplementaryElement(*this, key.first, key.second) : nullptr;
        // Supplementary views are optional, unlike cells. Nothing is recorded for a missing one,
        // so the next pass asks again.
        if (!v) continue;
        v->applyLayoutAttributes(*a);
        visibleSupplementary_[key] = v;
        addSubview(v);
    }
    layingOut_ = false;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    // Runs a pending layout first, so the answer matches the current offset and data. The cells
    // come in index path order.
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (const auto& [ip, c] : visible_) out.push_back(c);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (const auto& [ip, c] : visible_) out.push_back(ip);
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& ip) {
    layoutIfNeeded();
    auto it = visible_.find(ip);
    // Null for an item that is off screen, even though it exists in the data.
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleSupplementaryViews(
    const std::string& kind) {
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionReusableView>> out;
    for (const auto& [key, v] : visibleSupplementary_) {
        if (key.first == kind) out.push_back(v);
    }
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    // Searches by address and runs no layout, so a cell that has been recycled gives no path.
    for (const auto& [ip, c] : visible_) {
        if (c.get() == &cell) return ip;
    }
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
    prepareLayoutIfNeeded();
    // The small rectangle narrows the layout's answer and the frame test decides. A point in a
    // gap, or on a header, gives nothing; no cell has to be on screen for this.
    for (const auto& a : layout_->layoutAttributesForElementsInRect(Rect(p, Size{1, 1}))) {
        if (a.category == CollectionElementCategory::Cell && a.frame.contains(p)) return a.indexPath;
    }
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath& ip) {
    prepareLayoutIfNeeded();
    return layout_->layoutAttributesForItem(ip);
}

bool CollectionView::scrollToItem(const IndexPath& ip, CollectionViewScrollPosition position, bool animated) {
    prepareLayoutIfNeeded();
    // The layout is asked only for paths that exist.
    auto a = contains(ip) ? layout_->layoutAttributesForItem(ip) : std::nullopt;
    if (!a) {
        VLOG_WARN("scroll to item {} outside the collection", ip.toString());
        return false;
    }
    Rect r = a->frame;
    Size b = bounds().size;
    // Starts from the current offset, so the axis a position does not name stays where it is.
    Point target = contentOffset();
    switch (position) {
        case CollectionViewScrollPosition::Top:
            target.y = r.minY();
            break;
        case CollectionViewScrollPosition::CenteredVertically:
            target.y = r.midY() - b.height / 2;
            break;
        case CollectionViewScrollPosition::Bottom:
            // With an item ending at 900 and a height of 600, the offset becomes 300 and the item
            // sits on the bottom edge.
            target.y = r.maxY() - b.height;
            break;
        case CollectionViewScrollPosition::Left:
            target.x = r.minX();
            break;
        case CollectionViewScrollPosition::CenteredHorizontally:
            target.x = r.midX() - b.width / 2;
            break;
        case CollectionViewScrollPosition::Right:
            target.x = r.maxX() - b.width;
            break;
        case CollectionViewScrollPosition::None:
            // With no position given, the base class is asked to bring the frame into view.
            scrollRectToVisible(r, animated);
            return true;
    }
    // An item near the end may not reach the asked position, as the offset stops at the scrollable
    // range. That still counts as success, and so does being there already.
    target = clampedOffset(target);
    if (target != contentOffset()) setContentOffset(target, animated);
    return true;
}

// --- selection ----------------------------------------------------------------

void CollectionView::selectItem(const std::optional<IndexPath>& ip, bool animated,
                                CollectionViewScrollPosition pos) {
    ensureLoaded();
    // No path clears the selection in either mode; with single selection, a new path replaces the
    // old one.
    if (!ip || !allowsMultipleSelection_) {
        for (const auto& p : selected_) {
            if (auto it = visible_.find(p); it != visible_.end()) it->second->setSelected(false);
        }
        selected_.clear();
    }
    // In single selection the old choice is already gone here, even if the new path does not
    // exist. The delegate is not told of changes made by code; cellTapped() does that for taps.
    if (!ip || !contains(*ip)) return;
    selected_.insert(*ip);
    // An item off screen has no cell to mark; layoutSubviews() marks it when it appears.
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true);
    if (pos != CollectionViewScrollPosition::None) (void)scrollToItem(*ip, pos, animated);
}

void CollectionView::deselectItem(const IndexPath& ip, bool /*animated*/) {
    // Erasing a path that was not selected does nothing.
    selected_.erase(ip);
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false);
}

void CollectionView::cellTapped(CollectionViewCell& cell) {
    // The delegate may release the collection from one of these calls; this holds it until the
    // method ends.
    auto keep = shared_from_this();
    auto ip = indexPathForCell(cell);
    if (!ip || !allowsSelection_) return;
    auto del = delegate();
    // Asked before anything changes, so a refusal leaves the old selection in place. Without a
    // delegate the tap is accepted.
    if (del && !del->shouldSelectItem(*this, *ip)) return;
    // In multiple selection a second tap turns the item off. In single selection it stays
    // selected, and didSelectItem() is called again.
    if (allowsMultipleSelection_ && selected_.count(*ip)) {
        deselectItem(*ip, false);
        if (del) del->didDeselectItem(*this, *ip);
        return;
    }
    if (!allowsMultipleSelection_) {
        // A copy, because deselectItem() erases from selected_ while the loop runs.
        auto previous = selected_;
        for (const auto& p : previous) {
            if (p == *ip) continue;
            deselectItem(p, false);
            // The delegate hears of the items given up before it hears of the new one.
            if (del) del->didDeselectItem(*this, p);
        }
    }
    selected_.insert(*ip);
    cell.setSelected(true);
    if (del) del->didSelectItem(*this, *ip);
}

}  // namespace ui
