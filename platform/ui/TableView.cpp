/*
 * Shows the rows of a data source as reusable cells, keeping cells only for the rows in view.
 * Counts and heights are read into per-section offsets on first need; each layout pass then finds
 * the rows in the visible bounds, pools the cells that left and asks for those that came in.
 * Changes are recorded as a batch, checked against the data source's new counts, and applied by
 * moving the kept cells, selection and heights to their new paths before the offsets are rebuilt.
 * Selection, swipe actions and the section index work on the same sections and visible cells.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <sstream>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "graphics/TextMeasurer.h"
#include "log/Log.h"
#include "ui/Button.h"
#include "ui/Nib.h"
#include "ui/TableRowMap.h"
#include "ui/Window.h"

namespace ui {
namespace {

constexpr double kPlainHeaderHeight = 28;
constexpr double kGroupedHeaderHeight = 18;

fnd::Error updateError(std::int64_t code, std::string message) {
    return fnd::makeError("ui.table", code, "invalid table update: " + std::move(message));
}

// Takes a copy, so sorting leaves the caller's list in its order; equal values end up side by
// side, where one pass finds them.
template <typename T>
bool hasDuplicates(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return std::adjacent_find(v.begin(), v.end()) != v.end();
}

}  // namespace

Color TableViewRowAction::effectiveBackgroundColor() const {
    if (backgroundColor) return *backgroundColor;
    return style == Style::Default ? Color::rgba(1, 59.0 / 255, 48.0 / 255)
                                   : Color::rgba(199.0 / 255, 199.0 / 255, 204.0 / 255);
}

TableViewHeaderFooterView::TableViewHeaderFooterView(Rect frame) : View(frame) {
    textLabel_ = ui::make<Label>();
    textLabel_->setFont(gfx::Font::systemFont(14));
    textLabel_->setTextColor(Color::white(0.43));
}

void TableViewHeaderFooterView::setUp() {
    View::setUp();
    addSubview(textLabel_);
}

void TableViewHeaderFooterView::layoutSubviews() {
    Rect b = bounds();
    textLabel_->setFrame(Rect(15, 0, std::max(0.0, b.size.width - 30), b.size.height));
}

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? kPlainHeaderHeight : kGroupedHeaderHeight),
      sectionFooterHeight_(style == TableViewStyle::Plain ? kPlainHeaderHeight : kGroupedHeaderHeight) {
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::Grouped)
        setBackgroundColor(Color::rgba(239.0 / 255, 239.0 / 255, 244.0 / 255));
}

TableView::~TableView() = default;

// Only marks the table as not loaded. The next layout or geometry question reads the new source,
// so several setters in a row cost one load.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
    // Row heights and section views come from the delegate too, so a new one makes the stored
    // geometry stale.
    loaded_ = false;
    setNeedsLayout();
}

// --- cells --------------------------------------------------------------------

void TableView::registerClass(const std::string& id, CellFactory factory) {
    factories_[id] = std::move(factory);
    // The measuring cell kept for this identifier came from the earlier factory and would give the
    // old design's heights.
    templates_.erase(id);
}

void TableView::registerNib(const std::string& id, std::string nibName) {
    registerClass(id, Nib::cellFactory<TableViewCell>(std::move(nibName)));
}

// Takes a pooled cell first and has it prepared for reuse; otherwise the registered factory makes
// one. The identifier is stamped on the new cell because endDisplaying uses it to choose the pool
// the cell returns to. Null means nothing is registered, or the factory gave nothing.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& id) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto it = pool_.find(id);
    if (it != pool_.end() && !it->second.empty()) {
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto f = factories_.find(id);
    if (f == factories_.end()) return nullptr;
    auto cell = f->second();
    if (cell) cell->reuseIdentifier_ = id;
    return cell;
}

// Unlike the form without a path, this one hands out a plain cell when the identifier is unknown,
// so a data source can configure the result without a null test.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& id, const IndexPath& ip) {
    if (auto cell = dequeueReusableCell(id)) return cell;
    VLOG_ERROR("no cell registered as \"{}\" for row {}", id, ip.toString());
    return ui::make<TableViewCell>(TableViewCellStyle::Default, id);
}

// Measures a row by filling one off-screen cell per identifier and asking for its fitting height
// at the table's width. The answer is cached under the row's path, so configure runs again only
// after a reload or a batch has dropped that entry.
double TableView::heightForCell(const std::string& id, const IndexPath& key,
                                const std::function<void(TableViewCell&)>& configure) {
    if (auto it = heightCache_.find(key); it != heightCache_.end()) return it->second;
    // This refers to the map's own entry, which the lookup creates when it is absent. On failure
    // the entry is erased so that no null template stays behind, and the reference must not be
    // used after that.
    auto& cell = templates_[id];
    if (!cell) {
        auto f = factories_.find(id);
        if (f != factories_.end()) cell = f->second();
        if (!cell) {
            templates_.erase(id);
            VLOG_ERROR("no cell registered as \"{}\" to measure row {}", id, key.toString());
            return rowHeight_;
        }
        cell->reuseIdentifier_ = id;
    }
    // Before the table has a width, 320 stands in for it, so text wraps at a sensible width
    // instead of at zero.
    double width = bounds().size.width > 0 ? bounds().size.width : 320;
    cell->setFrame(Rect(0, 0, width, cell->bounds().size.height));
    if (configure) configure(*cell);
    // Called directly so that the new content is laid out even if the cell was not marked;
    // layoutIfNeeded then settles what that marked.
    cell->layoutSubviews();
    cell->layoutIfNeeded();
    double h = cell->sizeThatFits(Size{width, 0}).height;
    heightCache_[key] = h;
    return h;
}

std::optional<double> TableView::cachedCellHeight(const IndexPath& key) const {
    auto it = heightCache_.find(key);
    if (it == heightCache_.end()) return std::nullopt;
    return it->second;
}

std::size_t TableView::reusableCellCount() const {
    std::size_t n = 0;
    for (const auto& [id, cells] : pool_) n += cells.size();
    return n;
}

// --- metrics ------------------------------------------------------------------

void TableView::setRowHeight(double h) {
    rowHeight_ = h;
    // An unloaded table needs nothing here, since its first load reads the stored height.
    if (loaded_) {
        rebuildGeometry();
        setNeedsLayout();
    }
}

void TableView::setSectionHeaderHeight(double h) {
    sectionHeaderHeight_ = h;
    if (loaded_) rebuildGeometry();
}

void TableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = h;
    if (loaded_) rebuildGeometry();
}

// --- data ---------------------------------------------------------------------

void TableView::ensureLoaded() {
    if (loaded_) return;
    // Set before the work below: rebuildGeometry calls the data source and delegate, and a
    // question they put back to the table would otherwise start loading again.
    loaded_ = true;
    // Paths may mean other rows after a load, so the cells, the selection and the cached heights
    // kept under them are all given up.
    recycleAllCells();
    selected_.clear();
    heightCache_.clear();
    hideRowActions();
    rebuildGeometry();
}

void TableView::reloadData(std::function<void()> completion) {
    VELMOR_ASSERT_MAIN_THREAD();
    loaded_ = false;
    // The load happens inside this call, so counts and geometry are new when reloadData returns.
    // The cells follow at the next layout.
    reloadKeepingFocus(*this, [this] { ensureLoaded(); });
    setNeedsLayout();
    if (completion) {
        scheduleCompletion(
            0, [weak = std::weak_ptr<View>(weak_from_this()), completion = std::move(completion)] {
                // The table is held weakly, so a completion is dropped when the table is gone.
                // Layout is forced first so that the completion finds the new cells in place.
                auto self = weak.lock();
                if (!self) return;
                self->layoutIfNeeded();
                completion();
            });
    }
}

// Even without a delay the function goes through the main queue, so a completion does not run
// inside the call that asked for it.
void TableView::scheduleCompletion(double delay, std::function<void()> fn) {
    if (delay > 0) {
        dispatch::main().after(delay, std::move(fn));
    } else {
        dispatch::main().async(std::move(fn));
    }
}

// Reads counts, heights, headers and footers into new sections. With a map, sections that carry on
// reuse their old offsets where they can; without one, every row's height is asked. Shown section
// views are taken down at the end, and the next layout puts up the new ones.
void TableView::rebuildGeometry(const TableRowMap* map) {
    auto ds = dataSource();
    auto del = delegate();
    std::int64_t count = ds ? std::max<std::int64_t>(0, ds->numberOfSections(*this)) : 0;
    // The old sections are kept aside until the loop ends, because placeRows copies heights out of
    // them.
    auto old = std::move(sections_);
    sections_.assign(static_cast<std::size_t>(count), Section{});
    auto ask = [&](std::int64_t s, std::int64_t r) { return askedHeight(del.get(), IndexPath{s, r}); };
    // Without a data source the count is 0, so the body can use ds without a test.
    for (std::int64_t s = 0; s < count; ++s) {
        Section& sec = sections_[static_cast<std::size_t>(s)];
        sec.rows = std::max<std::int64_t>(0, ds->numberOfRows(*this, s));
        // Below 0 for an inserted or reloaded section, and for each section when there is no map;
        // such sections ask for all their heights.
        const std::int64_t from = map ? map->sectionFrom(s) : -1;
        if (from >= 0 && from < static_cast<std::int64_t>(old.size()))
            placeRows(sec, old[static_cast<std::size_t>(from)], from, s, *map, ask);
        else
            placeRows(sec, s, ask);

        // The delegate's view wins over the data source's title. A title is wrapped in a standard
        // view, and with neither the section has no view there.
        auto makeDecoration = [&](bool header) -> std::shared_ptr<View> {
            if (auto v =
                    del ? (header ? del->viewForHeader(*this, s) : del->viewForFooter(*this, s)) : nullptr) {
                return v;
            }
            auto title = header ? ds->titleForHeader(*this, s) : ds->titleForFooter(*this, s);
            if (!title) return nullptr;
            auto v = ui::make<TableViewHeaderFooterView>();
            v->textLabel()->setText(*title);
            v->layoutSubviews();
            return v;
        };
        sec.header = makeDecoration(true);
        sec.footer = makeDecoration(false);
        // A view of the delegate's keeps the left edge and width it was given (its top and height
        // are the section's); a title's view, or one given no width, spans the section.
        auto spanOf = [](const std::shared_ptr<View>& v) -> std::optional<std::pair<double, double>> {
            if (!v || std::dynamic_pointer_cast<TableViewHeaderFooterView>(v) || v->frame().size.width <= 0)
                return std::nullopt;
            return std::pair{v->frame().origin.x, v->frame().size.width};
        };
        sec.headerSpan = spanOf(sec.header);
        sec.footerSpan = spanOf(sec.footer);
        // A grouped table keeps the standard space even where no view stands, which sets its
        // groups apart. A plain one gives space only to a view: 28 with a title and 0 without,
        // unless the heights were changed.
        auto defaultHeight = [&](const std::shared_ptr<View>& v, double standard) {
            if (style_ == TableViewStyle::Grouped) return standard;
            return v ? standard : 0.0;
        };
        std::optional<double> hh = del ? del->heightForHeader(*this, s) : std::nullopt;
        std::optional<double> fh = del ? del->heightForFooter(*this, s) : std::nullopt;
        // The delegate's height goes before the default, and a negative one counts as 0.
        sec.headerHeight = std::max(0.0, hh.value_or(defaultHeight(sec.header, sectionHeaderHeight_)));
        sec.footerHeight = std::max(0.0, fh.value_or(defaultHeight(sec.footer, sectionFooterHeight_)));
    }
    indexTitles_ = ds ? ds->sectionIndexTitles(*this) : std::vector<std::string>{};
    for (auto& [ip, cell] : visible_) cell->setSectionIndexInset(sectionIndexInset());
    // The sections now hold newly asked views, so the earlier ones would otherwise stay on the
    // table with nothing left to move or remove them.
    for (auto& [s, v] : shownHeaders_) v->removeFromSuperview();
    for (auto& [s, v] : shownFooters_) v->removeFromSuperview();
    shownHeaders_.clear();
    shownFooters_.clear();
    placeSections();
}

// Stores one offset more than there are rows: heights 44, 60 and 44 give 0, 44, 104, 148. A row's
// height is the difference of two neighbours, and the last entry is the height of all rows
// together.
void TableView::placeRows(Section& sec, std::int64_t s, const HeightOf& ask) {
    sec.rowTops.resize(static_cast<std::size_t>(sec.rows) + 1);
    double y = 0;
    for (std::int64_t r = 0; r < sec.rows; ++r) {
        sec.rowTops[static_cast<std::size_t>(r)] = y;
        y += ask(s, r);
    }
    sec.rowTops.back() = y;
}

// A section a batch changed: the rows before its first change keep their offsets, rows that stay
// keep their heights, and only inserted, moved-in and reloaded rows are asked.
void TableView::placeRows(Section& sec, const Section& was, std::int64_t oldS, std::int64_t s,
                          const TableRowMap& map, const HeightOf& ask) {
    // The first changed row is the largest integer when nothing changes, so both row counts limit
    // it.
    const std::int64_t kept = std::min({map.firstChangedRow(oldS), was.rows, sec.rows});
    // Copies the tops of the kept rows and one more, the top of the first row to be placed, from
    // which y goes on.
    sec.rowTops.assign(was.rowTops.begin(), was.rowTops.begin() + kept + 1);
    sec.rowTops.reserve(static_cast<std::size_t>(sec.rows) + 1);
    const auto& gone = map.leaving(oldS);
    const auto& taken = map.arriving(s);
    auto nextGone = std::lower_bound(gone.begin(), gone.end(), kept);
    auto nextTaken = std::lower_bound(taken.begin(), taken.end(), kept);
    double y = sec.rowTops.back();
    std::int64_t o = kept;  // the next old row that may stay
    // With old offsets 0, 40, 90, 150, old row 1 deleted and a row 30 high inserted at 2, one row
    // is kept and y starts at 40. New row 1 skips the deleted row and takes old row 2's height of
    // 60, new row 2 is asked, and the offsets become 0, 40, 100, 130.
    for (std::int64_t r = kept; r < sec.rows; ++r) {
        double h = 0;
        if (nextTaken != taken.end() && *nextTaken == r) {
            h = ask(s, r);
            ++nextTaken;
        } else {
            while (nextGone != gone.end() && *nextGone == o) {
                ++nextGone;
                ++o;
            }
            // Falls back to asking when the old row is reloaded or the old rows have run out, so
            // no offset is read past the end.
            const bool known = o < was.rows && !map.isReloaded(IndexPath{oldS, o});
            h = known
                    ? was.rowTops[static_cast<std::size_t>(o) + 1] - was.rowTops[static_cast<std::size_t>(o)]
                    : ask(s, r);
            ++o;
        }
        y += h;
        sec.rowTops.push_back(y);
    }
}

// A row without an answer gets the table's own row height. Negative heights become 0, which keeps
// the offsets from running downwards, as the searches over them need.
double TableView::askedHeight(TableViewDelegate* del, const IndexPath& ip) {
    std::optional<double> h = del ? del->heightForRow(*this, ip) : std::nullopt;
    return std::max(0.0, h.value_or(rowHeight_));
}

fnd::Status TableView::reloadRowHeights(const std::vector<IndexPath>& rows) {
    VELMOR_ASSERT_MAIN_THREAD();
    if (!loaded_) return {};  // the first layout asks every row
    // Each path is tested before any offset changes, so an error leaves the geometry as it was.
    for (const auto& ip : rows)
        if (!contains(ip))
            return fnd::makeError("ui.table", 28, "row " + ip.toString() + " is not in the table");
    auto del = delegate();
    std::vector<IndexPath> sorted(rows);
    // Sorting brings a section's rows together in order for the single pass below, and dropping
    // repeats means each row is asked once.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (auto it = sorted.begin(); it != sorted.end();) {
        // From the section's first asked row on, each row's offset again: an asked row's new
        // height, the others' as they were.
        const std::int64_t s = it->section;
        // With offsets 0, 44, 88, 132 and row 1 now 60 high, y starts at 44, the next offset
        // becomes 104 and the last 148. Rows above the first asked one are not touched.
        auto& tops = sections_[static_cast<std::size_t>(s)].rowTops;
        double oldTop = tops[static_cast<std::size_t>(it->row)];
        double y = oldTop;
        for (auto r = static_cast<std::size_t>(it->row); r + 1 < tops.size(); ++r) {
            // The old bottom is read before it is overwritten below; the next row's old height is
            // worked out from it.
            const double oldBottom = tops[r + 1];
            double h = oldBottom - oldTop;
            if (it != sorted.end() && it->section == s && static_cast<std::size_t>(it->row) == r) {
                h = askedHeight(del.get(), *it);
                ++it;
            }
            oldTop = oldBottom;
            y += h;
            tops[r + 1] = y;
        }
    }
    // A section that grew or shrank moves the ones after it and changes the content height.
    placeSections();
    setNeedsLayout();
    return {};
}

double TableView::headerTopInset() const {
    return tableHeaderView_ ? tableHeaderView_->bounds().size.height : 0;
}

// Stacks the sections from the table header's bottom edge and sets the content size from the
// result. It needs the row offsets and the header and footer heights to be settled, but asks the
// delegate and data source for nothing, so it is the cheap step when only widths or the table's
// own header or footer change.
void TableView::placeSections() {
    double y = headerTopInset();
    for (auto& sec : sections_) {
        sec.top = y;
        y += sec.height();
    }
    if (tableFooterView_) y += tableFooterView_->bounds().size.height;
    setContentSize(Size{bounds().size.width, y});
}

std::int64_t TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<std::int64_t>(sections_.size());
}

std::int64_t TableView::numberOfRows(std::int64_t section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return 0;
    return sections_[static_cast<std::size_t>(section)].rows;
}

// Looks at the sections as they stand and loads nothing, so callers load first or deal with an
// unloaded table themselves.
bool TableView::contains(const IndexPath& ip) const {
    return ip.section >= 0 && ip.section < static_cast<std::int64_t>(sections_.size()) && ip.row >= 0 &&
           ip.row < sections_[static_cast<std::size_t>(ip.section)].rows;
}

// --- cells on screen ----------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& ip) {
    // Gives back a cell in any case: a missing data source or a null answer is logged and replaced
    // by an empty cell, so the layout can go on.
    auto ds = dataSource();
    auto cell = ds ? ds->cellForRow(*this, ip) : nullptr;
    if (!cell) {
        VLOG_ERROR("the table's data source gave no cell for row {}", ip.toString());
        cell = ui::make<TableViewCell>();
    }
    cell->table_ = weakFrom(this);
    cell->setSectionIndexInset(sectionIndexInset());
    // Selection is kept by path and not by cell, so a reused cell must be told the state of the
    // row it now shows.
    cell->setSelected(selected_.count(ip) > 0, false);
    return cell;
}

// The cell is off the table before the delegate hears of it, and goes to the pool only afterwards,
// so the delegate cannot be handed the same cell for another row in the meantime. A cell without
// an identifier is not pooled.
void TableView::endDisplaying(const std::shared_ptr<TableViewCell>& cell, const IndexPath& ip) {
    cell->removeFromSuperview();
    cell->table_.reset();
    if (auto del = delegate()) del->didEndDisplayingCell(*this, *cell, ip);
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAllCells() {
    // The map is emptied before the loop because endDisplaying calls the delegate, which may ask
    // the table for its cells. The clear is needed since a moved-from map has no promised content.
    auto shown = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : shown) endDisplaying(cell, ip);
}

void TableView::layoutSubviews() {
    // Data source and delegate calls made below may ask for visible cells, which forces a layout;
    // the flag stops that from starting a second pass inside this one.
    if (layingOut_) return;
    layingOut_ = true;
    ensureLoaded();
    // A width change moves every row's right edge and the content width.
    if (contentSize().width != bounds().size.width) placeSections();
    // A height given back (the keyboard gone) settles a list shown past its new end first.
    ScrollView::layoutSubviews();
    // Comes after the scroll view's own layout, which can move the offset: pinned headers and the
    // wanted rows both depend on it.
    layoutDecorations();

    auto wanted = indexPathsForRowsInRect(bounds());
    std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    // Cells that left are pooled before new ones are asked for, so a row scrolling in can take the
    // cell of the row that scrolled out.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wantedSet.count(it->first)) {
            ++it;
            continue;
        }
        // The cell and path are copied out because erasing destroys the entry, and the delegate is
        // called only once the map no longer lists the row.
        auto cell = it->second;
        IndexPath ip = it->first;
        it = visible_.erase(it);
        endDisplaying(cell, ip);
    }
    auto del = delegate();
    for (const auto& ip : wanted) {
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            // A row that stays may still have a new place or size, after a batch, a height change
            // or a new width.
            found->second->setFrame(rectForRow(ip));
            continue;
        }
        auto cell = makeCell(ip);
        cell->setFrame(rectForRow(ip));
        // Recorded before willDisplayCell is called, so a delegate that looks up the cell's path
        // during that call finds it.
        visible_[ip] = cell;
        if (tableHeaderView_) {
            insertSubviewAbove(cell, tableHeaderView_);
        } else {
            // Cells go in low, just above the refresh control if there is one, so the section
            // headers stay drawn over the rows that pass beneath them.
            insertSubview(cell, refreshControl() ? 1 : 0);
        }
        if (del) del->willDisplayCell(*this, *cell, ip);
    }
    layoutSectionIndex();
    layingOut_ = false;
}

// Keeps the strip of index letters at the right edge. The buttons are made again only when the
// titles or views differ from the last pass; places and colours are set each time, because this
// follows the scroll offset.
void TableView::layoutSectionIndex() {
    if (indexTitles_.empty()) {
        if (indexView_) indexView_->removeFromSuperview();
        indexView_.reset();
        indexButtons_.clear();
        return;
    }
    if (!indexView_) indexView_ = make<View>();
    const Color tint = sectionIndexColor.value_or(Color::rgba(0, 0.48, 1));
    indexView_->setBackgroundColor(sectionIndexBackgroundColor.value_or(Color::clear()));
    const EdgeInsets inset = adjustedContentInset();
    const Rect b = bounds();
    const double height = std::max(0.0, b.size.height - inset.top - inset.bottom);
    // Pinned to the visible area: the bounds' origin is the content offset.
    indexView_->setFrame(Rect{b.origin.x + b.size.width - kSectionIndexWidth, b.origin.y + inset.top,
                              kSectionIndexWidth, height});
    // The index's buttons are kept beside its subviews, so this pass (it runs at every scroll
    // step) finds them without casting each one.
    const auto& entries = indexView_->subviews();
    // The counts are compared first, so the loop may index all three lists by i. It then looks for
    // a view that is not the remembered button or whose title has changed; a search entry carries
    // an empty title and is compared as such.
    const bool rebuild =
        entries.size() != indexTitles_.size() || indexButtons_.size() != entries.size() || [&] {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const std::string title = indexTitles_[i] == kTableViewIndexSearch ? "" : indexTitles_[i];
                if (entries[i] != indexButtons_[i] || indexButtons_[i]->currentTitle() != title) return true;
            }
            return false;
        }();
    if (rebuild) {
        while (!indexView_->subviews().empty()) indexView_->subviews().back()->removeFromSuperview();
        indexButtons_.clear();
        for (std::size_t i = 0; i < indexTitles_.size(); ++i) {
            auto button = make<Button>();
            button->setAccessibilityIdentifier("tableIndex." + std::to_string(i));
            const bool search = indexTitles_[i] == kTableViewIndexSearch;
            button->setTitle(search ? std::string() : indexTitles_[i]);
            button->titleLabel()->setFont(gfx::Font::boldSystemFont(11));
            if (search) {
                // A magnifier drawn from two views: the lens and its handle.
                auto lens = make<View>(Rect{4, 2, 7, 7});
                lens->layer().cornerRadius = 3.5;
                lens->layer().borderWidth = 1.2;
                lens->setUserInteractionEnabled(false);
                // Tags 1 and 2 mark the lens and the handle, so that the colouring below can tell
                // a border from a fill.
                lens->setTag(1);
                auto handle = make<View>(Rect{10, 9, 2.5, 2.5});
                handle->setUserInteractionEnabled(false);
                handle->setTag(2);
                button->addSubview(lens);
                button->addSubview(handle);
            }
            // The button's handler holds the table weakly, as the table owns the index view and
            // through it the buttons.
            std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
            button->addTarget(
                {},
                [weak, i](Control&) {
                    if (auto table = weak.lock()) (void)table->tapSectionIndex(i);
                },
                ControlEvent::TouchUpInside);
            indexView_->addSubview(button);
            indexButtons_.push_back(button);
        }
    }
    const double entry = 14;
    // Centres the entries: 10 of them in a height of 500 start at (500 - 140) / 2 = 180. When they
    // need more than the height, they start at the top and run on past the end.
    const double top = std::max(0.0, (height - entry * static_cast<double>(indexTitles_.size())) / 2);
    for (std::size_t i = 0; i < indexButtons_.size(); ++i) {
        const auto& button = indexButtons_[i];
        button->setFrame(Rect{0, top + entry * static_cast<double>(i), kSectionIndexWidth, entry});
        button->setTitleColor(tint);
        for (const auto& part : button->subviews()) {
            if (part->tag() == 1) part->layer().borderColor = tint;
            if (part->tag() == 2) part->setBackgroundColor(tint);
        }
    }
    if (indexView_->superview().get() != this) addSubview(indexView_);
    // Repeated in each pass, since cells and section views added meanwhile could lie above the
    // index.
    bringSubviewToFront(indexView_);
}

void TableView::layoutDecorations() {
    double width = bounds().size.width;
    if (tableHeaderView_) {
        tableHeaderView_->setFrame(Rect(0, 0, width, tableHeaderView_->bounds().size.height));
    }
    if (tableFooterView_) {
        // The footer follows the last section, or the table header when there are no sections.
        double y = sections_.empty() ? headerTopInset() : sections_.back().top + sections_.back().height();
        tableFooterView_->setFrame(Rect(0, y, width, tableFooterView_->bounds().size.height));
    }
    Rect visible = bounds();
    for (std::int64_t s = 0; s < static_cast<std::int64_t>(sections_.size()); ++s) {
        const Section& sec = sections_[static_cast<std::size_t>(s)];
        auto place = [&](const std::shared_ptr<View>& v, Rect r,
                         const std::optional<std::pair<double, double>>& span,
                         std::map<std::int64_t, std::shared_ptr<View>>& shown) {
            // Tests the section's full-width rectangle, before a delegate view's own left edge and
            // width are put in. A height of 0 means the view is not shown.
            bool show = v && r.size.height > 0 && r.intersects(visible);
            auto it = shown.find(s);
            if (!show) {
                if (it != shown.end()) {
                    it->second->removeFromSuperview();
                    shown.erase(it);
                }
                return;
            }
            if (span) {
                r.origin.x = span->first;
                r.size.width = span->second;
            }
            v->setFrame(r);
            // Added only on its first appearance, so scrolling moves a header without changing the
            // order of the subviews.
            if (it == shown.end()) {
                addSubview(v);
                shown[s] = v;
            }
        };
        place(sec.header, rectForHeaderInSection(s), sec.headerSpan, shownHeaders_);
        place(sec.footer, rectForFooterInSection(s), sec.footerSpan, shownFooters_);
    }
}

void TableView::didChangeContentOffset() {
    ScrollView::didChangeContentOffset();
    // Any scroll closes the open row actions.
    if (swipedRow_) hideRowActions();
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    // Layout runs first so that the answer matches the current offset and data. The map is ordered
    // by path, so the cells come from top to bottom.
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    out.reserve(visible_.size());
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    out.reserve(visible_.size());
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& ip) {
    // Only rows in view have a cell here; for any other row the answer is null.
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::headerViewForSection(std::int64_t section) {
    layoutIfNeeded();
    auto it = shownHeaders_.find(section);
    return it == shownHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(std::int64_t section) {
    layoutIfNeeded();
    auto it = shownFooters_.find(section);
    return it == shownFooters_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [ip, c] : visible_) {
        if (c.get() == &cell) return ip;
    }
    return std::nullopt;
}

// --- geometry -----------------------------------------------------------------

Rect TableView::rectForRow(const IndexPath& ip) {
    ensureLoaded();
    if (!contains(ip)) return {};
    const Section& sec = sections_[static_cast<std::size_t>(ip.section)];
    auto r = static_cast<std::size_t>(ip.row);
    // With a section top of 100, a header of 28 and row offsets 0, 44, 104, row 1 starts at 100 +
    // 28 + 44 = 172 and is 60 high.
    return Rect(0, sec.top + sec.headerHeight + sec.rowTops[r], bounds().size.width,
                sec.rowTops[r + 1] - sec.rowTops[r]);
}

Rect TableView::rectForSection(std::int64_t s) {
    ensureLoaded();
    if (s < 0 || s >= static_cast<std::int64_t>(sections_.size())) return {};
    const Section& sec = sections_[static_cast<std::size_t>(s)];
    return Rect(0, sec.top, bounds().size.width, sec.height());
}

Rect TableView::rectForHeaderInSection(std::int64_t s) {
    ensureLoaded();
    if (s < 0 || s >= static_cast<std::int64_t>(sections_.size())) return {};
    const Section& sec = sections_[static_cast<std::size_t>(s)];
    Rect r(0, sec.top, bounds().size.width, sec.headerHeight);
    if (style_ == TableViewStyle::Plain) {
        // Plain headers stay pinned at the top while their section is on screen.
        double pinned = contentOffset().y + contentInset().top;
        // For a section from 100 to 400 with a header of 28 and no footer or inset, the header
        // stands at 100 until the offset passes that, follows it at 250, and stops at 372, so the
        // next section pushes it off the screen.
        double sectionEnd = sec.top + sec.height() - sec.footerHeight;
        r.origin.y = std::max(sec.top, std::min(pinned, sectionEnd - sec.headerHeight));
    }
    return r;
}

Rect TableView::rectForFooterInSection(std::int64_t s) {
    ensureLoaded();
    if (s < 0 || s >= static_cast<std::int64_t>(sections_.size())) return {};
    const Section& sec = sections_[static_cast<std::size_t>(s)];
    return Rect(0, sec.top + sec.height() - sec.footerHeight, bounds().size.width, sec.footerHeight);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
    ensureLoaded();
    std::vector<IndexPath> out;
    if (rect.size.height <= 0) return out;
    double top = rect.minY(), bottom = rect.maxY();
    // The first section that ends below the top edge.
    auto first = std::partition_point(sections_.begin(), sections_.end(),
                                      [&](const Section& sec) { return sec.top + sec.height() <= top; });
    for (auto it = first; it != sections_.end() && it->top < bottom; ++it) {
        const Section& sec = *it;
        auto s = static_cast<std::int64_t>(it - sections_.begin());
        double rowsTop = sec.top + sec.headerHeight;
        // Rows are half-open [top, bottom); zero-height rows never show.
        auto begin = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), top - rowsTop);
        // The search finds the first offset beyond the top edge, and the row before it holds that
        // edge: with offsets 0, 44, 88 and a top 50 into the rows, it stops at 88 and r is 1. An
        // edge above the rows starts at row 0; one past the last row gives r equal to the row
        // count, so the loop adds nothing.
        std::size_t r =
            begin == sec.rowTops.begin() ? 0 : static_cast<std::size_t>(begin - sec.rowTops.begin() - 1);
        for (; r < static_cast<std::size_t>(sec.rows); ++r) {
            double y0 = rowsTop + sec.rowTops[r], y1 = rowsTop + sec.rowTops[r + 1];
            if (y0 >= bottom) break;
            if (y1 > top && y1 > y0) out.push_back(IndexPath{s, static_cast<std::int64_t>(r)});
        }
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    // Asks for a strip half a point high at the point and takes its topmost row. Over empty space
    // or a tall header the strip meets no row, so the answer is none.
    auto rows = indexPathsForRowsInRect(Rect(0, p.y, 1, 0.5));
    if (rows.empty() || p.x < 0 || p.x >= bounds().size.width) return std::nullopt;
    return rows.front();
}

bool TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    if (!contains(ip)) {
        VLOG_WARN("scroll to row {} outside the table", ip.toString());
        return false;
    }
    Rect r = rectForRow(ip);
    const Section& sec = sections_[static_cast<std::size_t>(ip.section)];
    // Plain headers pin over the first rows, so "top" leaves room for the header.
    double headerCover = style_ == TableViewStyle::Plain ? sec.headerHeight : 0;
    EdgeInsets inset = adjustedContentInset();
    double h = bounds().size.height;
    Point target = contentOffset();
    switch (position) {
        case TableViewScrollPosition::Top:
            target.y = r.minY() - inset.top - headerCover;
            break;
        case TableViewScrollPosition::Middle:
            target.y = r.midY() - h / 2;
            break;
        case TableViewScrollPosition::Bottom:
            target.y = r.maxY() - h + inset.bottom;
            break;
        // Moves as little as possible. With a height of 400, offset 0 and no insets, a row from
        // 420 to 464 ends below the view, so the target is 464 - 400 = 64; a row already in full
        // view leaves the offset alone.
        case TableViewScrollPosition::None: {
            double visibleTop = target.y + inset.top + headerCover;
            double visibleBottom = target.y + h - inset.bottom;
            if (r.minY() < visibleTop) {
                target.y = r.minY() - inset.top - headerCover;
            } else if (r.maxY() > visibleBottom) {
                target.y = r.maxY() - h + inset.bottom;
            }
            break;
        }
    }
    // Rows near either end cannot reach the asked position, so the target is held within the
    // scrollable range. The result is true even when no scrolling was needed.
    target = clampedOffset(target);
    if (target != contentOffset()) setContentOffset(target, animated);
    return true;
}

// --- decoration ---------------------------------------------------------------

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    // Goes beneath the cells, just above the refresh control if there is one; its height also sets
    // where the first section starts, hence the new placement below.
    if (tableHeaderView_) insertSubview(tableHeaderView_, refreshControl() ? 1 : 0);
    if (loaded_) placeSections();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    if (loaded_) placeSections();
    setNeedsLayout();
}

const std::vector<std::string>& TableView::sectionIndexTitles() {
    ensureLoaded();
    return indexTitles_;
}

fnd::Status TableView::tapSectionIndex(std::size_t index) {
    ensureLoaded();
    if (index >= indexTitles_.size()) return fnd::makeError("ui.table", 20, "no section index entry there");
    auto ds = dataSource();
    const std::string& title = indexTitles_[index];
    std::int64_t section =
        ds ? ds->sectionForSectionIndexTitle(*this, title, static_cast<std::int64_t>(index)) : -1;
    // The search entry, or an answer that names no section, scrolls to the very top instead of
    // failing.
    if (title == kTableViewIndexSearch || section < 0 ||
        section >= static_cast<std::int64_t>(sections_.size())) {
        setContentOffset(Point{contentOffset().x, minimumContentOffset().y});
        return {};
    }
    Point target{contentOffset().x,
                 sections_[static_cast<std::size_t>(section)].top - adjustedContentInset().top};
    setContentOffset(clampedOffset(target));
    return {};
}

// --- selection ----------------------------------------------------------------

void TableView::setRowSelected(const IndexPath& ip, bool selected, bool animated, bool byUser) {
    // The set is the record of what is selected; a cell is told only if its row is in view, and
    // others learn it when makeCell runs. Each change is also noted in selections_, with whether
    // the user made it. The delegate is not called here; cellTapped does that for taps.
    if (selected) {
        selected_.insert(ip);
    } else {
        selected_.erase(ip);
    }
    selections_.append({ip, selected, animated, byUser});
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(selected, animated);
}

void TableView::selectRow(const std::optional<IndexPath>& ip, bool animated,
                          TableViewScrollPosition position) {
    ensureLoaded();
    // No path, or one outside the table, clears the whole selection.
    if (!ip || !contains(*ip)) {
        // Loops over a copy because setRowSelected erases from the set.
        auto previous = selected_;
        for (const auto& p : previous) setRowSelected(p, false, animated, false);
        return;
    }
    if (!allowsMultipleSelection_) {
        auto previous = selected_;
        for (const auto& p : previous) {
            if (p != *ip) setRowSelected(p, false, animated, false);
        }
    }
    setRowSelected(*ip, true, animated, false);
    if (position != TableViewScrollPosition::None) (void)scrollToRow(*ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    if (!selected_.count(ip)) {
        // The request is noted even though the row was not selected and nothing changes on screen.
        selections_.append({ip, false, animated, false});
        return;
    }
    setRowSelected(ip, false, animated, false);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // The set is ordered, so with several rows selected this is the one nearest the top.
    return *selected_.begin();
}

bool TableView::shouldHighlight(TableViewCell& cell) {
    auto ip = indexPathForCell(cell);
    if (!ip || !allowsSelection_) return false;
    auto del = delegate();
    return !del || del->shouldHighlightRow(*this, *ip);
}

void TableView::cellTapped(TableViewCell& cell) {
    // Delegate calls below may let go of the table, so it is held until the method ends.
    auto keep = shared_from_this();
    if (swipedRow_) {
        // A tap while actions show only hides them.
        hideRowActions();
        return;
    }
    auto tapped = indexPathForCell(cell);
    if (!tapped || !allowsSelection_) return;
    auto del = delegate();
    // The delegate may refuse with none or name another row. Its answer is checked against the
    // table before use, as it need not be the tapped row.
    std::optional<IndexPath> ip = del ? del->willSelectRow(*this, *tapped) : tapped;
    if (!ip || !contains(*ip)) return;
    // With multiple selection a second tap on a selected row takes it off again and ends there.
    if (allowsMultipleSelection_ && selected_.count(*ip)) {
        setRowSelected(*ip, false, false, true);
        if (del) del->didDeselectRow(*this, *ip);
        return;
    }
    if (!allowsMultipleSelection_) {
        auto previous = selected_;
        // The other rows are deselected, and the delegate told, before the new one is selected. A
        // tap on the row already selected skips it here but still reports didSelectRow again
        // below.
        for (const auto& p : previous) {
            if (p == *ip) continue;
            setRowSelected(p, false, false, true);
            if (del) del->didDeselectRow(*this, p);
        }
    }
    setRowSelected(*ip, true, false, true);
    if (del) del->didSelectRow(*this, *ip);
}

// --- row actions --------------------------------------------------------------

fnd::Status TableView::swipeRow(const IndexPath& ip) {
    ensureLoaded();
    if (!contains(ip)) return fnd::makeError("ui.table", 21, "no row " + ip.toString() + " to swipe");
    auto ds = dataSource();
    if (!ds || !ds->canEditRow(*this, ip))
        return fnd::makeError("ui.table", 22, "row " + ip.toString() + " cannot be edited");
    auto del = delegate();
    auto actions = del ? del->editActionsForRow(*this, ip) : std::vector<TableViewRowAction>{};
    if (actions.empty()) return fnd::makeError("ui.table", 23, "row " + ip.toString() + " has no actions");
    // Closes the earlier row first: hiding clears both the swiped path and the action list, so it
    // must not come after they are set below.
    if (swipedRow_) hideRowActions();
    swipedRow_ = ip;
    shownActions_ = std::move(actions);
    showRowActionButtons();
    return {};
}

void TableView::showRowActionButtons() {
    auto cell = swipedRow_ ? cellForRow(*swipedRow_) : nullptr;
    // A row out of view has no cell to carry buttons. The swiped state stays set all the same, so
    // its actions can still be run by title.
    if (!cell) return;
    auto strip = ui::make<View>();
    strip->setClipsToBounds(true);
    strip->setAccessibilityIdentifier("table.rowActions");
    double x = 0;
    std::weak_ptr<View> weak = weak_from_this();
    for (const auto& action : shownActions_) {
        auto button = ui::make<Button>();
        button->setTitle(action.title);
        button->setTitleColor(Color::white());
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        button->setBackgroundColor(action.effectiveBackgroundColor());
        // At least 74 wide, or the title's width plus 30: a title of 20 gives 74 and one of 60
        // gives 90.
        const double w =
            std::max(74.0, gfx::TextMeasurer::shared().width(action.title, gfx::Font::systemFont(15)) + 30);
        button->setFrame({x, 0, w, cell->bounds().size.height});
        const std::string title = action.title;
        // Keeps the title rather than the action, and tapRowAction looks it up in the actions
        // shown at that moment. The table is held weakly, because it owns the button.
        button->addAction(
            [weak, title](Control&) {
                if (auto self = std::static_pointer_cast<TableView>(weak.lock()))
                    (void)self->tapRowAction(title);
            },
            ControlEvent::TouchUpInside);
        strip->addSubview(button);
        x += w;
    }
    cell->rowActionsView_ = strip;
    cell->rowActionsWidth_ = x;
    cell->addSubview(strip);
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
}

std::shared_ptr<View> TableView::hitTest(Point point) {
    auto hit = ScrollView::hitTest(point);
    // While actions show, touches are redirected: the open strip keeps its own, a touch elsewhere
    // in a cell goes to the cell as a whole, and the rest go to the table. The last two then close
    // the actions without reaching a control inside a row.
    if (!swipedRow_ || !hit) return hit;
    for (const auto& [ip, cell] : visible_) {
        const auto& strip = cell->rowActionsView_;
        if (strip && (hit == strip || hit->isDescendantOf(strip.get()))) return hit;
    }
    for (auto v = hit; v && v.get() != this; v = v->superview())
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(v)) return cell;
    return sharedFrom(this);
}

void TableView::touchesBegan(const Touch& touch) {
    if (swipedRow_) {
        hideRowActions();
        return;
    }
    ScrollView::touchesBegan(touch);
}

fnd::Status TableView::tapRowAction(const std::string& title) {
    if (!swipedRow_) return fnd::makeError("ui.table", 24, "no row shows its actions");
    auto it = std::find_if(shownActions_.begin(), shownActions_.end(),
                           [&](const TableViewRowAction& a) { return a.title == title; });
    if (it == shownActions_.end())
        return fnd::makeError("ui.table", 25, "no row action titled \"" + title + "\"");
    // The action and path are copied because hiding clears both. Hiding comes before the handler,
    // so the handler may delete or reload the row with the actions already gone.
    TableViewRowAction action = *it;
    IndexPath ip = *swipedRow_;
    auto keep = shared_from_this();
    hideRowActions();
    if (action.handler) action.handler(action, ip);
    return {};
}

void TableView::hideRowActions() {
    // Clears the strip from any visible cell that has one, and the state below goes even if the
    // swiped row has no cell in view.
    for (const auto& [ip, cell] : visible_) {
        if (!cell->rowActionsView_) continue;
        cell->rowActionsView_->removeFromSuperview();
        cell->rowActionsView_.reset();
        cell->rowActionsWidth_ = 0;
        cell->setNeedsLayout();
    }
    swipedRow_.reset();
    shownActions_.clear();
}

fnd::Status TableView::tapAccessoryButton(const IndexPath& ip) {
    auto cell = cellForRow(ip);
    if (!cell) return fnd::makeError("ui.table", 26, "row " + ip.toString() + " is not shown");
    auto type = cell->accessoryType();
    if (type != TableViewCellAccessoryType::DetailButton &&
        type != TableViewCellAccessoryType::DetailDisclosureButton) {
        return fnd::makeError("ui.table", 27, "row " + ip.toString() + " has no detail button");
    }
    auto keep = shared_from_this();
    if (auto del = delegate()) del->accessoryButtonTapped(*this, ip);
    return {};
}

// --- updates ------------------------------------------------------------------

void TableView::beginUpdates() {
    // Calls may nest; only the endUpdates that brings the depth back to 0 applies what was
    // recorded.
    ++updateDepth_;
}

fnd::Status TableView::endUpdates() {
    if (updateDepth_ == 0) return fnd::makeError("ui.table", 10, "endUpdates without beginUpdates");
    if (--updateDepth_ > 0) return {};
    // The batch and completion are taken out before apply, which calls the data source and
    // delegate; changes they record then belong to a new batch.
    Batch batch = std::move(pending_);
    pending_ = {};
    auto completion = std::move(pendingCompletion_);
    pendingCompletion_ = nullptr;
    return apply(std::move(batch), std::move(completion));
}

fnd::Status TableView::performBatchUpdates(const std::function<void()>& updates,
                                           std::function<void(bool)> completion) {
    // The data source must already have its new counts when the outermost endUpdates runs, so the
    // updates function is the place to change the model along with the table.
    beginUpdates();
    if (updates) updates();
    if (updateDepth_ == 1) pendingCompletion_ = std::move(completion);
    return endUpdates();
}

fnd::Status TableView::record(TableUpdate update) {
    // Inside a group a change is only stored and reports success; a wrong path shows up in the
    // status of endUpdates. Outside a group each change is a batch of its own and is checked at
    // once.
    if (updateDepth_ > 0) {
        pending_.updates.push_back(std::move(update));
        return {};
    }
    Batch b;
    b.updates.push_back(std::move(update));
    return apply(std::move(b), nullptr);
}

fnd::Status TableView::insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation a) {
    return record({TableUpdate::Kind::InsertRows, rows, {}, a});
}
fnd::Status TableView::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation a) {
    return record({TableUpdate::Kind::DeleteRows, rows, {}, a});
}
fnd::Status TableView::reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation a) {
    return record({TableUpdate::Kind::ReloadRows, rows, {}, a});
}
fnd::Status TableView::moveRow(const IndexPath& from, const IndexPath& to) {
    return record({TableUpdate::Kind::MoveRow, {from, to}, {}, TableViewRowAnimation::Automatic});
}
fnd::Status TableView::insertSections(const std::vector<std::int64_t>& s, TableViewRowAnimation a) {
    return record({TableUpdate::Kind::InsertSections, {}, s, a});
}
fnd::Status TableView::deleteSections(const std::vector<std::int64_t>& s, TableViewRowAnimation a) {
    return record({TableUpdate::Kind::DeleteSections, {}, s, a});
}
fnd::Status TableView::reloadSections(const std::vector<std::int64_t>& s, TableViewRowAnimation a) {
    return record({TableUpdate::Kind::ReloadSections, {}, s, a});
}

// Gathers the batch's changes into lists, checks them against the old sections and the data
// source's new counts, and only then moves cells, selection and cached heights through the row map
// and rebuilds the offsets. An error comes back before any of these is touched.
fnd::Status TableView::apply(Batch batch, std::function<void(bool)> completion) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto finish = [&](bool ok) {
        if (!completion) return;
        bool animated = std::any_of(batch.updates.begin(), batch.updates.end(), [](const TableUpdate& u) {
            return u.animation != TableViewRowAnimation::None;
        });
        // Waits for the animation's length only if the batch succeeded and at least one change is
        // animated. The completion is copied into the scheduled function, since finish itself
        // refers to locals of this call.
        scheduleCompletion(ok && animated ? kUpdateAnimationDuration : 0,
                           [weak = std::weak_ptr<View>(weak_from_this()), completion, ok] {
                               if (weak.lock()) completion(ok);
                           });
    };
    if (!loaded_) {
        // Nothing was shown yet: the table simply takes the data source's state.
        ensureLoaded();
        setNeedsLayout();
        batches_.append({batch.updates, true, {}});
        finish(true);
        return {};
    }

    std::vector<IndexPath> inserts, deletes, reloads;
    std::vector<std::pair<IndexPath, IndexPath>> moves;
    std::vector<std::int64_t> insSec, delSec, relSec;
    for (const auto& u : batch.updates) {
        switch (u.kind) {
            case TableUpdate::Kind::InsertRows:
                inserts.insert(inserts.end(), u.indexPaths.begin(), u.indexPaths.end());
                break;
            case TableUpdate::Kind::DeleteRows:
                deletes.insert(deletes.end(), u.indexPaths.begin(), u.indexPaths.end());
                break;
            case TableUpdate::Kind::ReloadRows:
                reloads.insert(reloads.end(), u.indexPaths.begin(), u.indexPaths.end());
                break;
            case TableUpdate::Kind::MoveRow:
                if (u.indexPaths.size() == 2) moves.emplace_back(u.indexPaths[0], u.indexPaths[1]);
                break;
            case TableUpdate::Kind::InsertSections:
                insSec.insert(insSec.end(), u.sections.begin(), u.sections.end());
                break;
            case TableUpdate::Kind::DeleteSections:
                delSec.insert(delSec.end(), u.sections.begin(), u.sections.end());
                break;
            case TableUpdate::Kind::ReloadSections:
                relSec.insert(relSec.end(), u.sections.begin(), u.sections.end());
                break;
        }
    }

    // At this point the data source answers with the counts after the update while sections_ still
    // holds those before it. The checks compare the two, so sections_ must not be rebuilt earlier.
    auto ds = dataSource();
    const auto oldSections = static_cast<std::int64_t>(sections_.size());
    std::int64_t newSections = ds ? std::max<std::int64_t>(0, ds->numberOfSections(*this)) : 0;
    std::vector<std::int64_t> newRows(static_cast<std::size_t>(newSections));
    for (std::int64_t s = 0; s < newSections; ++s) {
        newRows[static_cast<std::size_t>(s)] = std::max<std::int64_t>(0, ds->numberOfRows(*this, s));
    }
    // Does not test its index; each use comes after a range test or inside a loop over the old
    // sections.
    auto oldRows = [&](std::int64_t s) { return sections_[static_cast<std::size_t>(s)].rows; };
    auto in = [](const std::vector<std::int64_t>& v, std::int64_t x) {
        return std::find(v.begin(), v.end(), x) != v.end();
    };

    // Reports the first rule that is broken. Section checks come before row checks.
    auto check = [&]() -> fnd::Status {
        for (auto s : delSec) {
            if (s < 0 || s >= oldSections)
                return updateError(1, "attempt to delete section " + std::to_string(s) +
                                          ", but there are only " + std::to_string(oldSections) +
                                          " sections before the update");
        }
        for (auto s : relSec) {
            if (s < 0 || s >= oldSections)
                return updateError(2, "attempt to reload section " + std::to_string(s) +
                                          ", but there are only " + std::to_string(oldSections) +
                                          " sections before the update");
            if (in(delSec, s))
                return updateError(3, "attempt to delete and reload section " + std::to_string(s));
        }
        for (auto s : insSec) {
            if (s < 0 || s >= newSections)
                return updateError(4, "attempt to insert section " + std::to_string(s) +
                                          ", but there are only " + std::to_string(newSections) +
                                          " sections after the update");
        }
        // A repeated section would be counted twice in the sum below, so it is refused before the
        // counts are compared.
        if (hasDuplicates(delSec) || hasDuplicates(insSec) || hasDuplicates(relSec)) {
            return updateError(5, "a section appears twice in one kind of change");
        }
        // With 3 sections before, 1 deleted and 2 inserted, the data source must now report 4.
        auto expectedSections =
            oldSections - static_cast<std::int64_t>(delSec.size()) + static_cast<std::int64_t>(insSec.size());
        if (newSections != expectedSections) {
            std::ostringstream m;
            m << "invalid number of sections. The number of sections after the update (" << newSections
              << ") must be equal to the number before the update (" << oldSections
              << "), plus or minus the number of sections inserted or deleted (" << insSec.size()
              << " inserted, " << delSec.size() << " deleted)";
            return updateError(6, m.str());
        }
        for (const auto& ip : deletes) {
            if (ip.section < 0 || ip.section >= oldSections || ip.row < 0 || ip.row >= oldRows(ip.section)) {
                return updateError(
                    7, "attempt to delete row " + ip.toString() + ", which does not exist before the update");
            }
        }
        for (const auto& ip : reloads) {
            if (ip.section < 0 || ip.section >= oldSections || ip.row < 0 || ip.row >= oldRows(ip.section)) {
                return updateError(
                    8, "attempt to reload row " + ip.toString() + ", which does not exist before the update");
            }
            // A deleted row has no new place to be reloaded at, so asking for both is refused.
            if (std::find(deletes.begin(), deletes.end(), ip) != deletes.end()) {
                return updateError(9, "attempt to delete and reload the same row " + ip.toString());
            }
        }
        for (const auto& ip : inserts) {
            if (ip.section < 0 || ip.section >= newSections || ip.row < 0 ||
                ip.row >= newRows[static_cast<std::size_t>(ip.section)]) {
                return updateError(
                    10, "attempt to insert row " + ip.toString() + ", which does not exist after the update");
            }
        }
        for (const auto& [from, to] : moves) {
            if (from.section < 0 || from.section >= oldSections || from.row < 0 ||
                from.row >= oldRows(from.section)) {
                return updateError(11, "attempt to move row " + from.toString() +
                                           ", which does not exist before the update");
            }
            if (to.section < 0 || to.section >= newSections || to.row < 0 ||
                to.row >= newRows[static_cast<std::size_t>(to.section)]) {
                return updateError(12, "attempt to move a row to " + to.toString() +
                                           ", which does not exist after the update");
            }
            // A moved row already counts as leaving its section; deleting it as well would count
            // it twice.
            if (std::find(deletes.begin(), deletes.end(), from) != deletes.end() ||
                in(delSec, from.section)) {
                return updateError(13, "attempt to move row " + from.toString() + ", which is being deleted");
            }
        }
        // Sources and targets are tested apart, as one row cannot go to two places and two rows
        // cannot share one.
        std::vector<IndexPath> moveFrom, moveTo;
        for (const auto& [f, t] : moves) {
            moveFrom.push_back(f);
            moveTo.push_back(t);
        }
        if (hasDuplicates(deletes) || hasDuplicates(inserts) || hasDuplicates(reloads) ||
            hasDuplicates(moveFrom) || hasDuplicates(moveTo)) {
            return updateError(14, "a row appears twice in one kind of change");
        }
        return {};
    };
    auto checked = check();

    // Where the rows go, asked only for what the table keeps per row.
    const TableRowMap map(
        {oldSections, newSections, delSec, insSec, relSec, deletes, inserts, reloads, moves});
    if (checked) {
        for (std::int64_t oldS = 0; oldS < oldSections; ++oldS) {
            const std::int64_t newS = map.sectionTo(oldS);
            // Deleted sections have no new count to compare, and reloaded ones may change theirs
            // freely since all their rows are asked again.
            if (newS < 0 || in(relSec, oldS)) continue;
            const auto deleted = static_cast<std::int64_t>(map.leaving(oldS).size());
            const auto inserted = static_cast<std::int64_t>(map.arriving(newS).size());
            // These two serve only the message. The map's lists hold moved rows together with
            // deleted and inserted ones, so the moved share is taken off to report each kind by
            // itself.
            std::int64_t movedOut = 0, movedIn = 0;
            for (const auto& [f, t] : moves) {
                movedOut += f.section == oldS;
                movedIn += t.section == newS;
            }
            // With 5 rows before, 1 deleted, 1 moved out and 2 inserted, the section must now have
            // 5 - 2 + 2 = 5.
            std::int64_t expected = oldRows(oldS) - deleted + inserted;
            std::int64_t actual = newRows[static_cast<std::size_t>(newS)];
            if (actual != expected) {
                std::ostringstream m;
                m << "invalid number of rows in section " << newS
                  << ". The number of rows in an existing section after the update (" << actual
                  << ") must be equal to the number before the update (" << oldRows(oldS)
                  << "), plus or minus the number of rows inserted or deleted (" << inserted - movedIn
                  << " inserted, " << deleted - movedOut
                  << " deleted) and plus or minus the number of rows moved in or out (" << movedIn
                  << " moved in, " << movedOut << " moved out)";
                checked = updateError(15, m.str());
                break;
            }
        }
    }
    if (!checked) {
        VLOG_ERROR("{}", checked.error().message);
        // The refused batch is still noted, with its message, and the completion gets false. The
        // table goes on showing its earlier sections.
        batches_.append({batch.updates, false, checked.error().message});
        finish(false);
        return checked;
    }

    // Cells of rows that stay are filed under their new paths without asking the data source
    // again. Those of deleted or reloaded rows go to the pool under their old path, and the next
    // layout asks for what is then missing.
    auto shown = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : shown) {
        auto to = map.to(ip);
        if (!to || map.isReloaded(ip)) {
            endDisplaying(cell, ip);
        } else {
            visible_[*to] = cell;
        }
    }
    // Built as a new set, since changing paths in place could run one row into another that has
    // yet to move. A row reloaded by itself stays selected; rows of a deleted or reloaded section
    // do not.
    std::set<IndexPath> selected;
    for (const auto& ip : selected_) {
        if (auto to = map.to(ip)) selected.insert(*to);
    }
    selected_ = std::move(selected);
    // Cached heights before a section's first change stay under their paths; the rest move.
    std::vector<std::pair<IndexPath, double>> moved;
    for (std::int64_t oldS = 0; oldS < oldSections; ++oldS) {
        // A section with a new index has all its entries moved, as their paths name the old one.
        // When nothing changes in a section that keeps its index, first is the largest integer and
        // the range is empty.
        const std::int64_t first = map.sectionTo(oldS) == oldS ? map.firstChangedRow(oldS) : 0;
        auto it = heightCache_.lower_bound(IndexPath{oldS, first});
        const auto end = heightCache_.lower_bound(IndexPath{oldS + 1, 0});
        while (it != end) {
            // Moved heights are set aside and written after the loop; put back at once, they could
            // land on a path still to be visited and be erased or moved twice.
            if (auto to = map.to(it->first); to && !map.isReloaded(it->first))
                moved.emplace_back(*to, it->second);
            it = heightCache_.erase(it);
        }
    }
    // Entries can be stored under any path the caller gave, so those beyond the old sections are
    // dropped as well.
    heightCache_.erase(heightCache_.lower_bound(IndexPath{oldSections, 0}), heightCache_.end());
    for (const auto& [ip, h] : moved) heightCache_[ip] = h;
    // Comes after the cells were refiled, so the strip is found on a cell that moved. The swiped
    // path is an old one and would now name another row.
    hideRowActions();
    // A batch that changes nothing asks every row's height again; others ask only the rows they change.
    rebuildGeometry(batch.updates.empty() ? nullptr : &map);
    setNeedsLayout();
    batches_.append({batch.updates, true, {}});
    finish(true);
    return {};
}

}  // namespace ui
