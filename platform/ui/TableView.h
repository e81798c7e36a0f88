// A vertically scrolling list of rows in sections, plain or grouped. The data
// source (counts, cells, titles, index) and the delegate (heights, header and
// footer views, display, selection, row actions, and the scroll events) are
// abstract classes with defaulted optional methods, held weakly. Row heights
// (fixed rowHeight, or the delegate's) are asked for every row at each reload
// and at an update that changes nothing (an empty batch); an update asks only
// the rows it inserts, moves or reloads, the others keep theirs, and
// reloadRowHeights asks the rows named. heightForCell measures a template cell
// of a reuse identifier and caches the result under an index path until the
// next reload. Only rows
// inside the bounds have cells: layoutSubviews makes them for the current
// offset, and cells that scroll out wait in a pool per reuse identifier for
// the next dequeue (prepareForReuse first). Batch updates are checked the way
// the platform checks them; a batch that does not add up is refused with an
// error value and not applied. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/RecordLog.h"
#include "foundation/Result.h"
#include "ui/IndexPath.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class Button;
class TableRowMap;
class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewSeparatorStyle { None, SingleLine };

// The section index entry that stands for the search field (drawn as a magnifier).
inline constexpr const char* kTableViewIndexSearch = "{search}";

// A button shown when a row is swiped.
struct TableViewRowAction {
    enum class Style { Default, Normal };  // Default: destructive (red); Normal: grey
    Style style = Style::Default;
    std::string title;
    std::optional<Color> backgroundColor;
    std::function<void(const TableViewRowAction&, const IndexPath&)> handler;
    Color effectiveBackgroundColor() const;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::int64_t numberOfSections(TableView& /*table*/) { return 1; }
    virtual std::int64_t numberOfRows(TableView& table, std::int64_t section) = 0;
    // Usually a dequeued cell. Answering none is a fault: the row shows an empty cell (logged).
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeader(TableView& /*table*/, std::int64_t /*section*/) {
        return {};
    }
    virtual std::optional<std::string> titleForFooter(TableView& /*table*/, std::int64_t /*section*/) {
        return {};
    }
    virtual std::vector<std::string> sectionIndexTitles(TableView& /*table*/) { return {}; }
    // The section to show for an index entry; below 0: none (the search entry scrolls to the top).
    virtual std::int64_t sectionForSectionIndexTitle(TableView& /*table*/, const std::string& /*title*/,
                                                     std::int64_t index) {
        return index;
    }
    virtual bool canEditRow(TableView& /*table*/, const IndexPath& /*indexPath*/) { return true; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // None: the table's rowHeight / section header and footer heights.
    virtual std::optional<double> heightForRow(TableView& /*table*/, const IndexPath& /*indexPath*/) {
        return {};
    }
    virtual std::optional<double> heightForHeader(TableView& /*table*/, std::int64_t /*section*/) {
        return {};
    }
    virtual std::optional<double> heightForFooter(TableView& /*table*/, std::int64_t /*section*/) {
        return {};
    }
    virtual std::shared_ptr<View> viewForHeader(TableView& /*table*/, std::int64_t /*section*/) {
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooter(TableView& /*table*/, std::int64_t /*section*/) {
        return nullptr;
    }
    virtual void willDisplayCell(TableView& /*table*/, TableViewCell& /*cell*/,
                                 const IndexPath& /*indexPath*/) {}
    virtual void didEndDisplayingCell(TableView& /*table*/, TableViewCell& /*cell*/,
                                      const IndexPath& /*indexPath*/) {}
    virtual bool shouldHighlightRow(TableView& /*table*/, const IndexPath& /*indexPath*/) { return true; }
    // None refuses the selection; another path selects that row instead.
    virtual std::optional<IndexPath> willSelectRow(TableView& /*table*/, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRow(TableView& /*table*/, const IndexPath& /*indexPath*/) {}
    virtual void didDeselectRow(TableView& /*table*/, const IndexPath& /*indexPath*/) {}
    virtual std::vector<TableViewRowAction> editActionsForRow(TableView& /*table*/,
                                                              const IndexPath& /*indexPath*/) {
        return {};
    }
    virtual void accessoryButtonTapped(TableView& /*table*/, const IndexPath& /*indexPath*/) {}
};

// One call of a batch, as recorded.
struct TableUpdate {
    enum class Kind {
        InsertRows,
        DeleteRows,
        ReloadRows,
        MoveRow,
        InsertSections,
        DeleteSections,
        ReloadSections
    };
    Kind kind = Kind::InsertRows;
    std::vector<IndexPath> indexPaths;  // MoveRow: from, to
    std::vector<std::int64_t> sections;
    TableViewRowAnimation animation = TableViewRowAnimation::Automatic;
};

struct TableBatchRecord {
    std::vector<TableUpdate> updates;
    bool applied = false;
    std::string error;  // why it was refused
};

struct TableSelectionRecord {
    IndexPath indexPath;
    bool selected = false;
    bool animated = false;
    bool byUser = false;
};

// A section's header or footer made from its title.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(Rect frame = {});
    std::string className() const override { return "TableViewHeaderFooterView"; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    std::shared_ptr<Label> textLabel_;
};

class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kUpdateAnimationDuration = 0.3;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    std::string className() const override { return "TableView"; }
    TableViewStyle style() const { return style_; }

    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Also the scroll delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

    // --- cells -----------------------------------------------------------------
    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    template <typename T>
    void registerClass(const std::string& reuseIdentifier) {
        registerClass(reuseIdentifier, [] { return ui::make<T>(); });
    }
    // The nib's first top-level view must be a TableViewCell.
    void registerNib(const std::string& reuseIdentifier, std::string nibName);
    bool isRegistered(const std::string& reuseIdentifier) const {
        return factories_.count(reuseIdentifier) > 0;
    }
    // A waiting cell of that identifier, else a new registered one, else none.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // Never none: an unregistered identifier gives a plain cell (logged as a fault).
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                       const IndexPath& indexPath);
    // The template-cell height: configures the identifier's template cell, lays it
    // out at the table's width and measures sizeThatFits. Cached under `cacheKey`
    // until reloadData (updates move cached rows with their rows).
    double heightForCell(const std::string& reuseIdentifier, const IndexPath& cacheKey,
                         const std::function<void(TableViewCell&)>& configure);
    std::optional<double> cachedCellHeight(const IndexPath& key) const;
    std::size_t cachedCellHeightCount() const { return heightCache_.size(); }

    // --- metrics ---------------------------------------------------------------
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    // Plain tables use these only for sections with a title (or a view); grouped tables for every section.
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h);

    // --- data ------------------------------------------------------------------
    // Asks the data source again; every shown cell returns to the pool, the selection
    // and the template-height cache are cleared. The completion runs on the main
    // queue after the new cells are laid out (not when the table is gone by then).
    void reloadData(std::function<void()> completion = nullptr);
    // The counts the table holds (the data source's as of the last reload or update).
    std::int64_t numberOfSections();
    std::int64_t numberOfRows(std::int64_t section);

    // --- updates ---------------------------------------------------------------
    // Outside a batch each call is a batch of its own and answers its check.
    void beginUpdates();
    [[nodiscard]] fnd::Status endUpdates();
    // The completion runs after kUpdateAnimationDuration when animated, else on
    // the main queue; with false when the batch was refused.
    [[nodiscard]] fnd::Status performBatchUpdates(const std::function<void()>& updates,
                                                  std::function<void(bool)> completion = nullptr);
    [[nodiscard]] fnd::Status insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    [[nodiscard]] fnd::Status deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    [[nodiscard]] fnd::Status reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    [[nodiscard]] fnd::Status moveRow(const IndexPath& from, const IndexPath& to);
    [[nodiscard]] fnd::Status insertSections(const std::vector<std::int64_t>& sections,
                                             TableViewRowAnimation animation);
    [[nodiscard]] fnd::Status deleteSections(const std::vector<std::int64_t>& sections,
                                             TableViewRowAnimation animation);
    [[nodiscard]] fnd::Status reloadSections(const std::vector<std::int64_t>& sections,
                                             TableViewRowAnimation animation);
    const std::vector<TableBatchRecord>& updateHistory() const { return batches_.records(); }
    // Asks these rows' heights again and moves the rows below them; every cell stays. An error,
    // and nothing changes, for a row outside the table.
    [[nodiscard]] fnd::Status reloadRowHeights(const std::vector<IndexPath>& rows);

    // --- selection -------------------------------------------------------------
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool v) { allowsSelection_ = v; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool v) { allowsMultipleSelection_ = v; }
    // From code: no delegate calls (as on the platform). None clears the selection.
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                   TableViewScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }
    const std::vector<TableSelectionRecord>& selectionHistory() const { return selections_.records(); }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool /*animated*/) { editing_ = editing; }

    // --- swipe actions ---------------------------------------------------------
    // Shows the delegate's actions for the row, drawn as buttons at its right edge
    // (the row's content slides left; a tap on one runs it); an error when the row
    // cannot be edited or has none. A finger moving left across a row opens them too.
    [[nodiscard]] fnd::Status swipeRow(const IndexPath& indexPath);
    std::optional<IndexPath> swipedRow() const { return swipedRow_; }
    const std::vector<TableViewRowAction>& shownRowActions() const { return shownActions_; }
    // While a row shows its actions, a touch anywhere else on the list closes them and does
    // nothing more: a touch on a row goes to the row itself (not to a button inside it), where
    // it closes them as it goes down (and a swipe opens that row's instead); a touch beside the
    // rows (a header, the empty end) goes to the table. Only the shown buttons take touches.
    std::shared_ptr<View> hitTest(Point point) override;
    void touchesBegan(const Touch& touch) override;
    // Hides the actions, then runs the handler of the one with that title.
    [[nodiscard]] fnd::Status tapRowAction(const std::string& title);
    void hideRowActions();
    // A touch on a shown row's detail button (DetailButton or DetailDisclosureButton accessory).
    [[nodiscard]] fnd::Status tapAccessoryButton(const IndexPath& indexPath);

    // --- geometry --------------------------------------------------------------
    // Empty rectangles for paths outside the table.
    Rect rectForRow(const IndexPath& indexPath);
    Rect rectForSection(std::int64_t section);
    Rect rectForHeaderInSection(std::int64_t section);
    Rect rectForFooterInSection(std::int64_t section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
    // False (nothing moves) for a path outside the table.
    bool scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // --- what is shown (laid out first) ------------------------------------------
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // None unless the row is visible.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath);
    std::shared_ptr<View> headerViewForSection(std::int64_t section);
    std::shared_ptr<View> footerViewForSection(std::int64_t section);
    std::size_t reusableCellCount() const;

    // --- decoration --------------------------------------------------------------
    TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewSeparatorStyle s) { separatorStyle_ = s; }
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color c) { separatorColor_ = c; }
    const EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& e) { separatorInset_ = e; }
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // --- section index -------------------------------------------------------------
    const std::vector<std::string>& sectionIndexTitles();
    std::optional<Color> sectionIndexColor;
    std::optional<Color> sectionIndexBackgroundColor;
    // A touch on the index entry: scrolls to the data source's section for it
    // (the search entry, or a section below 0, to the top).
    [[nodiscard]] fnd::Status tapSectionIndex(std::size_t index);
    // The view that draws the index (its entries are buttons "tableIndex.<n>"); none
    // while the data source gives no titles.
    const std::shared_ptr<View>& sectionIndexView() const { return indexView_; }
    static constexpr double kSectionIndexWidth = 16;
    // What the index takes from the rows' content views: its width while it has entries
    // (drawn or cleared to an invisible colour alike), else 0.
    double sectionIndexInset() const { return indexTitles_.empty() ? 0.0 : kSectionIndexWidth; }

    void layoutSubviews() override;

protected:
    void didChangeContentOffset() override;

private:
    friend class TableViewCell;
    struct Section {
        std::int64_t rows = 0;
        double top = 0;  // of the header
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowTops;  // rows + 1 offsets from the first row's top
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        // The left edge and width the delegate gave its header or footer view, which it keeps;
        // none: the view spans the section (a title's view, or one given no width).
        std::optional<std::pair<double, double>> headerSpan;
        std::optional<std::pair<double, double>> footerSpan;
        double height() const { return headerHeight + rowTops.back() + footerHeight; }
    };
    struct Batch {
        std::vector<TableUpdate> updates;
    };

    void ensureLoaded();
    void showRowActionButtons();
    // Every row's height is asked, except, after a batch (`map`), those of rows it kept.
    void rebuildGeometry(const TableRowMap* map = nullptr);
    // The delegate's height for the row (none: rowHeight), never below 0.
    double askedHeight(TableViewDelegate* del, const IndexPath& ip);
    using HeightOf = std::function<double(std::int64_t section, std::int64_t row)>;
    static void placeRows(Section& sec, std::int64_t s, const HeightOf& ask);
    static void placeRows(Section& sec, const Section& was, std::int64_t oldS, std::int64_t s,
                          const TableRowMap& map, const HeightOf& ask);
    void placeSections();
    double headerTopInset() const;
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& ip);
    void endDisplaying(const std::shared_ptr<TableViewCell>& cell, const IndexPath& ip);
    void recycleAllCells();
    bool contains(const IndexPath& ip) const;
    fnd::Status record(TableUpdate update);
    fnd::Status apply(Batch batch, std::function<void(bool)> completion);
    void scheduleCompletion(double delay, std::function<void()> fn);
    bool shouldHighlight(TableViewCell& cell);
    void cellTapped(TableViewCell& cell);
    void setRowSelected(const IndexPath& ip, bool selected, bool animated, bool byUser);
    void layoutDecorations();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::map<std::string, std::shared_ptr<TableViewCell>> templates_;
    std::map<IndexPath, double> heightCache_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::int64_t, std::shared_ptr<View>> shownHeaders_;
    std::map<std::int64_t, std::shared_ptr<View>> shownFooters_;
    std::vector<Section> sections_;
    std::vector<std::string> indexTitles_;
    // The drawn section index at the right edge (one button per entry); none without titles.
    std::shared_ptr<View> indexView_;
    std::vector<std::shared_ptr<Button>> indexButtons_;  // indexView_'s subviews, in order
    void layoutSectionIndex();
    bool loaded_ = false;
    bool layingOut_ = false;
    double rowHeight_ = kDefaultRowHeight;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    int updateDepth_ = 0;
    Batch pending_;
    std::function<void(bool)> pendingCompletion_;
    fnd::RecordLog<TableBatchRecord> batches_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool editing_ = false;
    std::set<IndexPath> selected_;
    fnd::RecordLog<TableSelectionRecord> selections_;
    std::optional<IndexPath> swipedRow_;
    std::vector<TableViewRowAction> shownActions_;
    TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgba(200.0 / 255, 199.0 / 255, 204.0 / 255);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
};

}  // namespace ui
