/*
 * Drives a ui::TableView through its data source and delegate and compares what it shows with the
 * data behind it. The fixture puts a view controller's view in a 375 by 667 window, and the tests
 * add a table to it. Small data sources and delegates count or log what the table asks of them,
 * which shows how much work an update or reload causes. In the update tests the data is changed
 * first and the table told afterwards, since the table checks the announced changes against the
 * row counts its source then reports.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Nib.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using ui::IndexPath;

// Counts its own instances: alive goes down again on destruction, made does not. Both are shared
// by every test in the process, so SetUp zeroes them.
class RowCell : public ui::TableViewCell {
public:
    static inline int alive = 0;
    static inline int made = 0;
    RowCell() : TableViewCell(ui::TableViewCellStyle::Subtitle) {
        ++alive;
        ++made;
    }
    ~RowCell() override { --alive; }
    std::string className() const override { return "RowCell"; }
};

// Rows with varied heights; every cell field is filled from the row.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit Rows(int count) {
        for (int i = 0; i < count; ++i) titles.push_back("row " + std::to_string(i));
    }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(titles.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCell("row", ip);
        auto i = static_cast<std::size_t>(ip.row);
        cell->textLabel()->setText(titles[i]);
        cell->detailTextLabel()->setText("detail of " + titles[i]);
        // Both outcomes are set explicitly, because a reused cell may still carry the checkmark of
        // the row it showed before.
        cell->setAccessoryType(i % 3 == 0 ? ui::TableViewCellAccessoryType::Checkmark
                                          : ui::TableViewCellAccessoryType::None);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, const IndexPath& ip) override {
        // Heights run from 30 to 119: row 0 gets 30, row 1 gets 67, row 2 gets 104 and row 3 gets
        // 51. As 37 and 90 share no factor, the pattern repeats only after 90 rows, so a cell
        // placed by a neighbour's height is noticed.
        return 30.0 + static_cast<double>((ip.row * 37) % 90);
    }
    std::vector<std::string> titles;
};

class TableViewTest : public harness::TestEnvironment {
protected:
    // The base set-up has to come first. The window must have its root controller before the tests
    // read the bounds of the screen's view to size their tables.
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        RowCell::alive = 0;
        RowCell::made = 0;
        window = ui::make<ui::Window>(ui::Rect(0, 0, 375, 667));
        screen = std::make_shared<ui::ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    // A table over the screen whose data source and delegate are `rows`, its cells `Cell`s.
    template <typename Cell = RowCell, typename Source>
    std::shared_ptr<ui::TableView> showTable(const std::shared_ptr<Source>& rows,
                                             const std::string& id = "row") {
        auto table = ui::make<ui::TableView>(screen->view()->bounds());
        // The class is registered before the source is set, so the table can make a cell as soon
        // as it asks for one. The id must be the one the source dequeues: Rows uses "row",
        // MeasuredRows uses "text".
        table->registerClass<Cell>(id);
        table->setDataSource(rows);
        table->setDelegate(rows);
        screen->view()->addSubview(table);
        // Lays the table out at once, so a test finds its first cells and heights in place.
        table->layoutIfNeeded();
        return table;
    }
    // Every shown cell sits on its row, inside the bounds, showing its row's content.
    void expectCellsShowTheirRows(ui::TableView& table, const Rows& rows) {
        // With no visible rows this loop checks nothing, so a caller that relies on rows being
        // shown must check that itself.
        auto paths = table.indexPathsForVisibleRows();
        for (const auto& ip : paths) {
            auto cell = table.cellForRow(ip);
            // A failure here leaves only this helper; the calling test goes on.
            ASSERT_TRUE(cell) << ip.toString();
            auto i = static_cast<std::size_t>(ip.row);
            EXPECT_EQ(cell->textLabel()->text(), rows.titles[i]);
            EXPECT_EQ(cell->detailTextLabel()->text(), "detail of " + rows.titles[i]);
            // Both rectangles are in the table's scrolling content, so the comparison holds at any
            // scroll offset.
            EXPECT_EQ(cell->frame(), table.rectForRow(ip));
            EXPECT_TRUE(cell->frame().intersects(table.bounds())) << ip.toString();
        }
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> screen;
    harness::UiDriver driver;
};

TEST_F(TableViewTest, ScrollingEndToEndKeepsOnlyVisibleCellsAndSeesEveryRowInOrder) {
    auto rows = std::make_shared<Rows>(1000);
    auto table = showTable(rows);
    std::vector<std::int64_t> seen;
    // Runs once for the first screen and is then handed to the driver to run while it scrolls. A
    // failed ASSERT inside it ends only that visit.
    auto visit = [&] {
        auto paths = table->indexPathsForVisibleRows();
        ASSERT_FALSE(paths.empty());
        for (const auto& ip : paths) {
            // Neighbouring stops show some of the same rows, so only rows beyond the last one seen
            // are added. A row that was skipped leaves a gap in seen and breaks the comparison
            // with all 1000 rows at the end.
            if (seen.empty() || ip.row > seen.back()) seen.push_back(ip.row);
        }
        // Exactly the rows that meet the bounds have cells.
        EXPECT_EQ(paths, table->indexPathsForRowsInRect(table->bounds()));
        auto inTree = ui::descendantsOfType<RowCell>(table);
        EXPECT_EQ(inTree.size(), paths.size());
        // Every living cell must be either shown or waiting for reuse; a cell held anywhere else,
        // or dropped while still counted as shown, upsets the sum.
        EXPECT_EQ(static_cast<std::size_t>(RowCell::alive), paths.size() + table->reusableCellCount());
        EXPECT_LE(table->reusableCellCount(), 8u);
        expectCellsShowTheirRows(*table, *rows);
    };
    visit();
    ASSERT_TRUE(driver.scrollToEnd(table, 97, visit));
    std::vector<std::int64_t> all(1000);
    for (int i = 0; i < 1000; ++i) all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(seen, all);
    // IndexPath::forRow takes the row first and the section second, while IndexPath{0, 5} and the
    // printed form [0, 5] put the section first.
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), IndexPath::forRow(999, 0));
    EXPECT_LT(RowCell::made, 40);  // cells were reused, not made per row
    // The scroll has to stop exactly at the furthest offset, not short of it or beyond.
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

TEST_F(TableViewTest, ReusedCellsShowTheirNewRowAfterUpdatesAndReloads) {
    auto rows = std::make_shared<Rows>(200);
    auto table = showTable(rows);
    table->setContentOffset({0, 900});
    expectCellsShowTheirRows(*table, *rows);

    // Three titles go and one comes, so 200 rows become 198. The new title is put at 25 after the
    // erasure, which makes 25 its final row, the number insertRows expects.
    rows->titles.erase(rows->titles.begin() + 20, rows->titles.begin() + 23);
    rows->titles.insert(rows->titles.begin() + 25, "new one");
    ASSERT_TRUE(table->performBatchUpdates([&] {
        // Deletions name rows as they were before the batch, insertions as they are after it.
        ASSERT_TRUE(
            table->deleteRows({IndexPath::forRow(20, 0), IndexPath::forRow(21, 0), IndexPath::forRow(22, 0)},
                              ui::TableViewRowAnimation::Fade));
        ASSERT_TRUE(table->insertRows({IndexPath::forRow(25, 0)}, ui::TableViewRowAnimation::Automatic));
    }));
    EXPECT_EQ(table->numberOfRows(0), 198);
    expectCellsShowTheirRows(*table, *rows);

    rows->titles.assign(rows->titles.size(), "same");
    // The row count stays at 198 while every title changes, so only cells that are filled again
    // can pass. Even rows get a text of their own, which exposes a cell sitting on the wrong row.
    for (std::size_t i = 0; i < rows->titles.size(); i += 2) rows->titles[i] = "even " + std::to_string(i);
    bool reloaded = false;
    // The completion may come after the call returns, so the flag is read only after drain.
    table->reloadData([&] { reloaded = true; });
    drain();
    EXPECT_TRUE(reloaded);
    expectCellsShowTheirRows(*table, *rows);
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
}

TEST_F(TableViewTest, RefusedBatchLeavesTheTableAsItWas) {
    auto rows = std::make_shared<Rows>(10);
    auto table = showTable(rows);
    // Holds the cell objects themselves, so the later comparison fails even if a cell is replaced
    // by one that looks the same.
    auto cellsBefore = table->visibleCells();
    auto sizeBefore = table->contentSize();
    table->selectRow(IndexPath::forRow(2, 0), false, ui::TableViewScrollPosition::None);

    // rowsAfter is the number of rows the source reports when the batch runs. It is chosen apart
    // from the batch, so a case can have matching counts and still be refused for another reason.
    struct Case {
        const char* name;
        int rowsAfter;
        std::function<fnd::Status(ui::TableView&)> batch;
        const char* message;
    };
    // Only the first case has a wrong row count: 10 rows and one insertion make 11, but the source
    // says 12. In the others the count agrees with the rows named, so the refusal must come from
    // the row, section or clash itself.
    std::vector<Case> cases = {
        {"rows do not add up", 12,
         [](ui::TableView& t) {
             return t.insertRows({IndexPath::forRow(0, 0)}, ui::TableViewRowAnimation::Fade);
         },
         "invalid number of rows in section 0"},
        {"delete past the end", 9,
         [](ui::TableView& t) {
             // Rows 0 to 9 exist, so row 10 cannot be deleted, although 10 - 1 matches the 9 rows
             // reported.
             return t.deleteRows({IndexPath::forRow(10, 0)}, ui::TableViewRowAnimation::Fade);
         },
         "attempt to delete row [0, 10]"},
        {"insert past the end", 11,
         [](ui::TableView& t) {
             // An insertion may land at 0 to 10, where 10 appends. Row 11 would leave a hole,
             // although the count of 11 is right.
             return t.insertRows({IndexPath::forRow(11, 0)}, ui::TableViewRowAnimation::Fade);
         },
         "attempt to insert row [0, 11]"},
        {"delete and reload one row", 9,
         [](ui::TableView& t) {
             // The results of the inner calls are dropped because the clash is judged for the
             // batch as a whole, and its status is the one returned.
             return t.performBatchUpdates([&] {
                 (void)t.deleteRows({IndexPath::forRow(1, 0)}, ui::TableViewRowAnimation::Fade);
                 (void)t.reloadRows({IndexPath::forRow(1, 0)}, ui::TableViewRowAnimation::Fade);
             });
         },
         "delete and reload the same row"},
        {"sections do not add up", 10,
         [](ui::TableView& t) { return t.insertSections({1}, ui::TableViewRowAnimation::Fade); },
         "attempt to insert section 1"},
        {"same row deleted twice", 8,
         [](ui::TableView& t) {
             // The list names two deletions and the source has dropped two rows, so the count
             // alone would not reveal the repeated path.
             return t.deleteRows({IndexPath::forRow(1, 0), IndexPath::forRow(1, 0)},
                                 ui::TableViewRowAnimation::Fade);
         },
         "appears twice"},
    };
    auto original = rows->titles;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the ten original titles again, because the case before has cut or padded
        // them.
        rows->titles = original;
        rows->titles.resize(static_cast<std::size_t>(c.rowsAfter), "extra");
        auto status = c.batch(*table);
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().domain, "ui.table");
        EXPECT_NE(status.error().message.find(c.message), std::string::npos) << status.error().message;
        // A refused batch still gets an entry in the update history, marked as not applied.
        EXPECT_FALSE(table->updateHistory().back().applied);
        EXPECT_EQ(table->numberOfRows(0), 10);
        EXPECT_EQ(table->visibleCells(), cellsBefore);
        EXPECT_EQ(table->contentSize(), sizeBefore);
        EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(2, 0));
    }

    // The completion hears the refusal.
    std::optional<bool> finished;
    // The batch names no change while the source has gone from 10 rows to 11, so the counts
    // disagree and it is refused. The optional tells a completion that reported false from one
    // that did not run.
    rows->titles = original;
    rows->titles.push_back("x");
    (void)table->performBatchUpdates([] {}, [&](bool ok) { finished = ok; });
    drain();
    EXPECT_EQ(finished, false);

    // A batch that adds up applies; the selection follows its row.
    rows->titles = original;
    // The title goes in at the front, so the selected row 2 must become row 3.
    rows->titles.insert(rows->titles.begin(), "first");
    finished.reset();
    ASSERT_TRUE(table->performBatchUpdates(
        [&] { ASSERT_TRUE(table->insertRows({IndexPath::forRow(0, 0)}, ui::TableViewRowAnimation::Top)); },
        [&](bool ok) { finished = ok; }));
    EXPECT_EQ(table->numberOfRows(0), 11);
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(3, 0));
    advance(0.2);
    // This asks whether the optional is still empty, not whether it holds false: after 0.2 seconds
    // the animation is running and the completion has to wait for its end.
    EXPECT_FALSE(finished);
    advance(ui::TableView::kUpdateAnimationDuration);
    EXPECT_EQ(finished, true);
    expectCellsShowTheirRows(*table, *rows);
}

// A cell whose height follows its text, measured from a template.
class TextCell : public ui::TableViewCell {
public:
    TextCell() {
        body = ui::make<ui::Label>();
        // Zero means no limit on lines, so a long text wraps and makes the label taller.
        body->setNumberOfLines(0);
        contentView()->addSubview(body);
    }
    void layoutSubviews() override {
        // The base class lays out its own parts first. The label then gets the cell's width less
        // 15 points on each side, so in a 375-point cell its text wraps at 345 points.
        TableViewCell::layoutSubviews();
        double width = bounds().size.width - 30;
        body->setFrame(ui::Rect(15, 10, width, body->sizeThatFits({width, 0}).height + 10));
    }
    std::shared_ptr<ui::Label> body;
};

class MeasuredRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(texts.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath& ip) override {
        // The static cast is valid only while "text" is registered as TextCell, as
        // showTable<TextCell>(rows, "text") does.
        auto cell = std::static_pointer_cast<TextCell>(table.dequeueReusableCell("text", ip));
        cell->body->setText(texts[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView& table, const IndexPath& ip) override {
        // The table fills its template through this closure only when it has no height stored for
        // the path, so measured counts real measurements and not the questions asked.
        return table.heightForCell("text", ip, [&](ui::TableViewCell& cell) {
            ++measured;
            static_cast<TextCell&>(cell).body->setText(texts[static_cast<std::size_t>(ip.row)]);
        });
    }
    std::vector<std::string> texts;
    int measured = 0;
};

// Follows the count of measurements: 30 for the first layout, still 30 after scrolling and
// deleting a row, then 59 once a reload has measured the 29 rows left.
TEST_F(TableViewTest, TemplateHeightsAreCachedByIndexPathUntilReload) {
    auto rows = std::make_shared<MeasuredRows>();
    rows->texts.assign(30, "short");
    auto table = showTable<TextCell>(rows, "text");
    EXPECT_EQ(rows->measured, 30);
    double shortHeight = table->rectForRow(IndexPath::forRow(5, 0)).height();
    EXPECT_GT(shortHeight, 20);
    EXPECT_EQ(table->cachedCellHeight(IndexPath::forRow(5, 0)), shortHeight);

    // Scrolling and updates that move rows measure nothing again.
    table->setContentOffset({0, 300});
    table->layoutIfNeeded();
    // The text goes before the table is told, so that the source already reports 29 rows when the
    // deletion is checked.
    rows->texts.erase(rows->texts.begin());
    ASSERT_TRUE(table->deleteRows({IndexPath::forRow(0, 0)}, ui::TableViewRowAnimation::None));
    EXPECT_EQ(rows->measured, 30);
    // The deleted row takes its stored height with it, and the heights of the rows below move up
    // along with their rows.
    EXPECT_EQ(table->cachedCellHeightCount(), 29u);

    // New content under the same index paths: only a reload shows its height.
    std::string longText;
    // Forty copies of 21 characters make 840, enough to wrap over several lines at this width.
    for (int i = 0; i < 40; ++i) longText += "many words that wrap ";
    rows->texts.assign(29, longText);
    table->reloadData();
    EXPECT_EQ(rows->measured, 59);
    EXPECT_GT(table->rectForRow(IndexPath::forRow(5, 0)).height(), shortHeight * 3);
}

// Writes each delegate call down as a line of text, so a test can compare both the calls and their
// order.
class EventLog : public ui::TableViewDelegate {
public:
    void accessoryButtonTapped(ui::TableView&, const IndexPath& ip) override {
        events.push_back("accessory " + ip.toString());
    }
    void didSelectRow(ui::TableView&, const IndexPath& ip) override {
        events.push_back("select " + ip.toString());
    }
    void didDeselectRow(ui::TableView&, const IndexPath& ip) override {
        events.push_back("deselect " + ip.toString());
    }
    std::vector<ui::TableViewRowAction> editActionsForRow(ui::TableView&, const IndexPath& ip) override {
        if (ip.row == 1) return {};
        // The handler keeps a plain pointer to this log, so the log must live for as long as the
        // table can still run the action.
        return {{ui::TableViewRowAction::Style::Default, "Delete", std::nullopt,
                 [this](const ui::TableViewRowAction& a, const IndexPath& p) {
                     events.push_back(a.title + " " + p.toString());
                 }}};
    }
    std::vector<std::string> events;
};

// The table is built by hand because showTable would make the rows its delegate, while here the
// log has to hear the events.
TEST_F(TableViewTest, TapsSelectRowsAndSwipesShowActions) {
    auto rows = std::make_shared<Rows>(20);
    auto log = std::make_shared<EventLog>();
    auto table = ui::make<ui::TableView>(screen->view()->bounds());
    table->registerClass<RowCell>("row");
    table->setDataSource(rows);
    table->setDelegate(log);
    screen->view()->addSubview(table);

    ASSERT_TRUE(driver.tap(table->cellForRow(IndexPath::forRow(3, 0))));
    ASSERT_TRUE(driver.tap(table->cellForRow(IndexPath::forRow(4, 0))));
    // Selecting a second row first reports that the old one was deselected and then that the new
    // one was selected.
    EXPECT_EQ(log->events, (std::vector<std::string>{"select [0, 3]", "deselect [0, 3]", "select [0, 4]"}));
    EXPECT_TRUE(table->cellForRow(IndexPath::forRow(4, 0))->isSelected());
    table->deselectRow(IndexPath::forRow(4, 0), true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_TRUE(table->selectionHistory().back().animated);
    EXPECT_FALSE(table->cellForRow(IndexPath::forRow(4, 0))->isSelected());

    log->events.clear();
    // Row 1 starts without an accessory, since only rows divisible by three get a checkmark, so
    // its cell is given a detail button to tap.
    table->cellForRow(IndexPath::forRow(1, 0))
        ->setAccessoryType(ui::TableViewCellAccessoryType::DetailButton);
    ASSERT_TRUE(table->tapAccessoryButton(IndexPath::forRow(1, 0)));
    EXPECT_FALSE(table->tapAccessoryButton(IndexPath::forRow(3, 0)));  // a checkmark is no button
    EXPECT_EQ(log->events, (std::vector<std::string>{"accessory [0, 1]"}));

    log->events.clear();
    EXPECT_FALSE(table->swipeRow(IndexPath::forRow(1, 0)));  // no actions for that row
    ASSERT_TRUE(table->swipeRow(IndexPath::forRow(2, 0)));
    ASSERT_EQ(table->shownRowActions().size(), 1u);
    EXPECT_EQ(table->shownRowActions()[0].effectiveBackgroundColor().r, 1.0);
    // A title that is not among the actions is refused and leaves the row swiped open, so the next
    // tap still finds "Delete".
    EXPECT_FALSE(table->tapRowAction("Archive"));
    ASSERT_TRUE(table->tapRowAction("Delete"));
    EXPECT_EQ(log->events, (std::vector<std::string>{"Delete [0, 2]"}));
    // Running an action also closes the swiped row.
    EXPECT_FALSE(table->swipedRow());
    // Scrolling hides shown actions.
    ASSERT_TRUE(table->swipeRow(IndexPath::forRow(2, 0)));
    ASSERT_TRUE(driver.drag(table, {0, -30}));
    EXPECT_FALSE(table->swipedRow());
}

class Sections : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfSections(ui::TableView&) override { return 5; }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override { return 10; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, const IndexPath& ip) override {
        return t.dequeueReusableCell("row", ip);
    }
    std::optional<std::string> titleForHeader(ui::TableView&, std::int64_t s) override {
        return "Section " + std::to_string(s);
    }
    std::vector<std::string> sectionIndexTitles(ui::TableView&) override {
        return {ui::kTableViewIndexSearch, "A", "B", "C", "D", "E"};
    }
    std::int64_t sectionForSectionIndexTitle(ui::TableView&, const std::string&,
                                             std::int64_t index) override {
        // The search symbol takes place 0 in the list, which shifts the letters by one: "A" at 1
        // is section 0 and "C" at 3 is section 2. The symbol itself gives -1, which is no section.
        return index - 1;
    }
};

// Works out the geometry by hand: with a 100-point header view and five sections of 468 points,
// section 2 starts at 1036 and its row 5 spans 1284 to 1328.
TEST_F(TableViewTest, SectionGeometryScrollPositionsAndIndex) {
    auto rows = std::make_shared<Sections>();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 200));
    table->registerClass<RowCell>("row");
    auto header = ui::make<ui::View>(ui::Rect(0, 0, 320, 100));
    table->setTableHeaderView(header);
    table->setDataSource(rows);
    table->setDelegate(rows);
    screen->view()->addSubview(table);
    table->layoutIfNeeded();

    // Header view, then per section: a 28-point title header and ten 44-point rows.
    double section = 28 + 440;
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(0, 0)), ui::Rect(0, 128, 320, 44));
    // Row 2 of section 1 starts at 100 + 468 + 28 + 88 = 684.
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(2, 1)), ui::Rect(0, 100 + section + 28 + 88, 320, 44));
    EXPECT_EQ(table->contentSize().height, 100 + 5 * section);
    // Rows end at 9, so row 10 has an empty rectangle.
    EXPECT_TRUE(table->rectForRow(IndexPath::forRow(10, 0)).isEmpty());
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 130}), IndexPath::forRow(0, 0));

    struct Case {
        ui::TableViewScrollPosition position;
        double offset;
    };
    ui::Rect target = table->rectForRow(IndexPath::forRow(5, 2));
    // The expected offsets are 1256, 1206 and 1128. Top leaves 28 points for the pinned section
    // header that would otherwise cover the row; Middle and Bottom use half and all of the table's
    // 200-point height.
    for (const auto& c : std::vector<Case>{{ui::TableViewScrollPosition::Top, target.minY() - 28},
                                           {ui::TableViewScrollPosition::Middle, target.midY() - 100},
                                           {ui::TableViewScrollPosition::Bottom, target.maxY() - 200}}) {
        EXPECT_TRUE(table->scrollToRow(IndexPath::forRow(5, 2), c.position, false));
        EXPECT_EQ(table->contentOffset().y, c.offset);
        EXPECT_TRUE(table->cellForRow(IndexPath::forRow(5, 2)));
    }
    // None scrolls only when the row is out of sight.
    double before = table->contentOffset().y;
    EXPECT_TRUE(table->scrollToRow(IndexPath::forRow(5, 2), ui::TableViewScrollPosition::None, false));
    // The Bottom case ran last and left the offset at 1128 with the row in full view, so nothing
    // may move.
    EXPECT_EQ(table->contentOffset().y, before);
    EXPECT_FALSE(table->scrollToRow(IndexPath::forRow(0, 9), ui::TableViewScrollPosition::Top, false));
    // The header pins at the top of its section while it scrolls.
    EXPECT_EQ(table->rectForHeaderInSection(2).minY(), table->contentOffset().y);
    auto header2 = std::dynamic_pointer_cast<ui::TableViewHeaderFooterView>(table->headerViewForSection(2));
    ASSERT_TRUE(header2);
    EXPECT_EQ(header2->textLabel()->text(), "Section 2");
    // Section 0 ends at 568, far above the visible part, so it has no header view.
    EXPECT_FALSE(table->headerViewForSection(0));

    EXPECT_EQ(table->sectionIndexTitles().front(), ui::kTableViewIndexSearch);
    ASSERT_TRUE(table->tapSectionIndex(3));  // "C": section 2
    EXPECT_EQ(table->contentOffset().y, table->rectForHeaderInSection(2).minY());
    ASSERT_TRUE(table->tapSectionIndex(0));  // the search symbol: the top
    // The search symbol goes to the very top, above the table's header view, and not merely to the
    // first section at 100.
    EXPECT_EQ(table->contentOffset().y, 0);
    // The index has entries 0 to 5, so 9 is refused.
    EXPECT_FALSE(table->tapSectionIndex(9));
}

TEST_F(TableViewTest, SectionIndexIsDrawnAtTheRightEdgeAndTakesTouches) {
    auto rows = std::make_shared<Sections>();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 200));
    table->registerClass<RowCell>("row");
    table->setDataSource(rows);
    table->setDelegate(rows);
    screen->view()->addSubview(table);
    table->layoutIfNeeded();
    auto index = table->sectionIndexView();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->frame().maxX(), 320);
    ASSERT_EQ(index->subviews().size(), 6u);
    EXPECT_EQ(index->subviews()[3]->displayedText(), "C");
    // The rows' content stops where the index begins; the cells themselves keep the width.
    auto first = table->cellForRow({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().size.width, 320);
    // The content view gives up exactly the width of the index, so the two neither overlap nor
    // leave a gap.
    EXPECT_EQ(first->contentView()->frame().maxX(), index->frame().minX());
    // A touch on "C" shows section 2; the entries stay at the edge while the rows scroll.
    harness::UiDriver driver(window);
    // The number in the id is the entry's place in the index, so 3 is "C".
    ASSERT_TRUE(harness::succeeded(driver.tapById("tableIndex.3")));
    EXPECT_EQ(table->contentOffset().y, table->rectForHeaderInSection(2).minY());
    table->layoutIfNeeded();
    // The index lies in the scrolling content, so its top has to follow the offset for it to stand
    // still on the screen.
    EXPECT_EQ(index->frame().minY(), table->contentOffset().y);
    ASSERT_TRUE(harness::succeeded(driver.tapById("tableIndex.0")));
    EXPECT_EQ(table->contentOffset().y, 0);
    // A clear colour keeps the entries where they are, invisible.
    table->sectionIndexColor = ui::Color::clear();
    table->layoutIfNeeded();
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Button>(index->subviews()[3])->currentTitleColor(),
              ui::Color::clear());
    // Without titles there is no index.
    auto plain = std::make_shared<Rows>(3);
    // Only the data source is replaced; the delegate is still the Sections object. The local
    // variable keeps the new source alive until the test ends.
    table->setDataSource(plain);
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_FALSE(table->sectionIndexView());
    // ... and the rows have the whole width again, reused cells too.
    for (const auto& cell : table->visibleCells()) {
        // The content view gets its width during layout, so a reused cell could still show the
        // narrower width if this were left out.
        cell->layoutIfNeeded();
        const bool mark = cell->accessoryType() != ui::TableViewCellAccessoryType::None;
        // Row 0 carries a checkmark, which takes its own width from the content; rows 1 and 2
        // reach the full 320 points.
        EXPECT_EQ(cell->contentView()->frame().maxX(), 320 - (mark ? ui::TableViewCell::kAccessoryWidth : 0));
    }
}

}  // namespace

namespace {

// A cell built by a nib: the builder wires its title label outlet.
class NibCell : public ui::TableViewCell {
public:
    std::string className() const override { return "NibCell"; }
    // Refuses both an unknown outlet name and a view that is not a label. In the second case title
    // is left null.
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override {
        if (name != "title") return false;
        title = std::dynamic_pointer_cast<ui::Label>(view);
        return title != nullptr;
    }
    void awakeFromNib() override { awoken = true; }
    std::shared_ptr<ui::Label> title;
    bool awoken = false;
};

// Each section has one proper row from the nib, one that asks for an id without a registration,
// and one that returns no cell.
class Mixed : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfSections(ui::TableView&) override { return 2; }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath& ip) override {
        if (ip.row == 0) return table.dequeueReusableCell("nib", ip);
        if (ip.row == 1) return table.dequeueReusableCell("never registered", ip);
        return nullptr;  // a faulty data source
    }
    std::optional<std::string> titleForFooter(ui::TableView&, std::int64_t s) override {
        if (s == 1) return "the end";
        return std::nullopt;
    }
};

TEST_F(TableViewTest, NibCellsGroupedSectionsAndFaultyDataSources) {
    // The nib is registered by name first, and the table then ties the reuse id "nib" to that
    // name. The builder wires the label through connectOutlet and returns the cell as the nib's
    // only top-level view.
    ui::Nib::registerNib("NibCell", [](ui::NibBuilder& b) -> std::vector<std::shared_ptr<ui::View>> {
        auto cell = ui::make<NibCell>();
        auto title = ui::make<ui::Label>();
        cell->contentView()->addSubview(title);
        b.connect(*cell, "title", title);
        return {cell};
    });
    auto rows = std::make_shared<Mixed>();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 0, 320, 480), ui::TableViewStyle::Grouped);
    table->registerNib("nib", "NibCell");
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, 320, 50));
    table->setTableFooterView(footer);
    table->setDataSource(rows);
    table->setDelegate(rows);
    screen->view()->addSubview(table);

    // The test does not lay the table out before this, so the table must have its cells ready when
    // asked for one.
    auto nibCell = std::dynamic_pointer_cast<NibCell>(table->cellForRow(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(nibCell);
    EXPECT_TRUE(nibCell->title);
    EXPECT_TRUE(nibCell->awoken);
    EXPECT_EQ(nibCell->reuseIdentifier(), "nib");
    // Faults show empty cells instead of failing.
    EXPECT_TRUE(table->cellForRow(IndexPath::forRow(1, 0)));
    EXPECT_TRUE(table->cellForRow(IndexPath::forRow(2, 0)));

    // Grouped sections have headers and footers even without titles.
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(0, 0)).minY(), 18);
    // Each grouped section takes 18 points of header, three rows of 44 and 18 points of footer,
    // 168 in all. The second header therefore starts at 168, the table's footer view at 336, and
    // the content ends at 386.
    EXPECT_EQ(table->rectForHeaderInSection(1).minY(), 18 + 132 + 18);
    auto sectionFooter =
        std::dynamic_pointer_cast<ui::TableViewHeaderFooterView>(table->footerViewForSection(1));
    ASSERT_TRUE(sectionFooter);
    EXPECT_EQ(sectionFooter->textLabel()->text(), "the end");
    EXPECT_EQ(footer->frame(), ui::Rect(0, 2 * (18 + 132 + 18), 320, 50));
    EXPECT_EQ(table->contentSize().height, 2 * (18 + 132 + 18) + 50);
}

}  // namespace

namespace {

// Keeps the texts by section and row, and counts how often the table asks for a cell.
class Grid : public ui::TableViewDataSource {
public:
    std::int64_t numberOfSections(ui::TableView&) override { return static_cast<std::int64_t>(data.size()); }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t s) override {
        return static_cast<std::int64_t>(data[static_cast<std::size_t>(s)].size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath& ip) override {
        auto cell = table.dequeueReusableCell("row", ip);
        cell->textLabel()->setText(
            data[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]);
        ++asked;
        return cell;
    }
    std::vector<std::vector<std::string>> data;
    int asked = 0;
};

TEST_F(TableViewTest, SectionAndMoveUpdatesKeepCellsWithTheirRows) {
    auto grid = std::make_shared<Grid>();
    grid->data = {{"a0", "a1", "a2"}, {"b0", "b1", "b2"}, {"c0", "c1", "c2"}};
    auto table = ui::make<ui::TableView>(screen->view()->bounds());
    table->registerClass<RowCell>("row");
    table->setDataSource(grid);
    screen->view()->addSubview(table);
    // Reads the texts off the visible cells in order and checks each against the grid on the way,
    // so the comparisons below test the cells and not merely the data.
    auto shown = [&] {
        std::vector<std::string> out;
        for (const auto& ip : table->indexPathsForVisibleRows()) {
            auto text = table->cellForRow(ip)->textLabel()->text();
            EXPECT_EQ(text,
                      grid->data[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]);
            out.push_back(text);
        }
        return out;
    };
    // Kept to prove later that the same cell object has followed its row from section 1, row 1 to
    // section 0, row 0.
    auto b1 = table->cellForRow(IndexPath::forRow(1, 1));
    int asked = grid->asked;

    // Delete section a, insert n before c, move b0 to the end of c, reload c1.
    grid->data = {{"b1", "b2"}, {"n0"}, {"c0", "c1*", "c2", "b0"}};
    // Deletions, reloads and a move's start use the old numbering; insertions and a move's end use
    // the new one. Section a was 0, n becomes 1, and c is 2 both before and after, so b0 goes from
    // section 1, row 0 to section 2, row 3.
    ASSERT_TRUE(table->performBatchUpdates([&] {
        ASSERT_TRUE(table->deleteSections({0}, ui::TableViewRowAnimation::Fade));
        ASSERT_TRUE(table->insertSections({1}, ui::TableViewRowAnimation::Fade));
        ASSERT_TRUE(table->moveRow(IndexPath::forRow(0, 1), IndexPath::forRow(3, 2)));
        ASSERT_TRUE(table->reloadRows({IndexPath::forRow(1, 2)}, ui::TableViewRowAnimation::None));
    }));
    EXPECT_EQ(shown(), (std::vector<std::string>{"b1", "b2", "n0", "c0", "c1*", "c2", "b0"}));
    // Rows that only moved keep their cells; only the new and the reloaded rows were asked for.
    EXPECT_EQ(table->cellForRow(IndexPath::forRow(0, 0)), b1);
    // The two questions are for n0 and c1*. The moved b0 keeps its cell and is not asked for.
    EXPECT_EQ(grid->asked - asked, 2);

    grid->data.erase(grid->data.begin() + 1);
    // The data has lost one section while two are named, so the update is refused and the table
    // still has three; deleting section 1 alone then matches.
    EXPECT_FALSE(table->deleteSections({1, 2}, ui::TableViewRowAnimation::Fade));
    EXPECT_EQ(table->numberOfSections(), 3);
    ASSERT_TRUE(table->deleteSections({1}, ui::TableViewRowAnimation::Fade));
    EXPECT_EQ(shown(), (std::vector<std::string>{"b1", "b2", "c0", "c1*", "c2", "b0"}));
}

// Rows of given heights; counts the height questions.
class CountedHeights : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(heights.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const IndexPath& ip) override {
        return table.dequeueReusableCell("row", ip);
    }
    std::optional<double> heightForRow(ui::TableView&, const IndexPath& ip) override {
        ++asked;
        return heights[static_cast<std::size_t>(ip.row)];
    }
    // The expected top of a row: the sum of the heights above it in the current data. Given the
    // number of rows, it is the height of the whole content.
    double top(std::size_t row) const {
        double y = 0;
        for (std::size_t r = 0; r < row; ++r) y += heights[r];
        return y;
    }
    std::vector<double> heights;
    int asked = 0;
};

TEST_F(TableViewTest, AnUpdateAsksTheHeightsOfTheRowsItChangesAndAnEmptyOneOfEveryRow) {
    auto rows = std::make_shared<CountedHeights>();
    // Heights go from 40 to 46 in turn, so row 5 starts at 45, the value looked for below.
    for (int r = 0; r < 1000; ++r) rows->heights.push_back(40 + r % 7);
    auto table = showTable(rows);
    EXPECT_EQ(rows->asked, 1000);

    // A page added at the end: its rows are asked, the others keep their places.
    std::vector<IndexPath> page;
    for (int r = 1000; r < 1010; ++r) {
        rows->heights.push_back(90);
        page.push_back(IndexPath::forRow(r, 0));
    }
    rows->asked = 0;
    ASSERT_TRUE(table->insertRows(page, ui::TableViewRowAnimation::None));
    // Only the ten new rows are asked, and the 1000 already measured are not asked again.
    EXPECT_EQ(rows->asked, 10);
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(1005, 0)), ui::Rect(0, rows->top(1005), 375, 90));
    EXPECT_EQ(table->contentSize().height, rows->top(1010));

    // A row whose height changed unannounced keeps its old one through an insertion above it...
    auto shown = table->cellForRow(IndexPath::forRow(3, 0));
    ASSERT_TRUE(shown);
    rows->heights[5] = 200;
    // The insertion at the front makes the changed row number 6. The table asks only about the new
    // row and so still takes row 6 to be 45 points high.
    rows->heights.insert(rows->heights.begin(), 60);
    rows->asked = 0;
    ASSERT_TRUE(table->insertRows({IndexPath::forRow(0, 0)}, ui::TableViewRowAnimation::None));
    EXPECT_EQ(rows->asked, 1);
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(6, 0)).height(), 45);
    // The data already counts 200 for row 6, so that is taken off and the 45 the table still uses
    // is put in its place.
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(7, 0)).minY(), rows->top(7) - 200 + 45);
    EXPECT_EQ(table->cellForRow(IndexPath::forRow(4, 0)), shown);

    // ...until its height is asked again (with another's, named twice): the rows below move,
    // every cell stays.
    rows->heights[400] = 10;
    rows->asked = 0;
    ASSERT_TRUE(table->reloadRowHeights(
        {IndexPath::forRow(400, 0), IndexPath::forRow(6, 0), IndexPath::forRow(400, 0)}));
    // Three paths name two different rows, and each row is asked once.
    EXPECT_EQ(rows->asked, 2);
    // The sample covers rows above, at and below both changed rows, down to the last one, so a
    // shift that is applied only part of the way shows up.
    for (std::size_t r : {0u, 6u, 7u, 400u, 401u, 500u, 1010u})
        EXPECT_EQ(table->rectForRow(IndexPath::forRow(static_cast<std::int64_t>(r), 0)).minY(), rows->top(r));
    EXPECT_EQ(table->contentSize().height, rows->top(1011));
    EXPECT_EQ(table->cellForRow(IndexPath::forRow(4, 0)), shown);
    // With 1011 rows the last is 1010, so one bad path refuses the whole call, and even the valid
    // row 6 is not asked.
    EXPECT_FALSE(table->reloadRowHeights({IndexPath::forRow(6, 0), IndexPath::forRow(1011, 0)}));
    EXPECT_EQ(rows->asked, 2);

    // An update that changes nothing asks every row.
    rows->asked = 0;
    ASSERT_TRUE(table->performBatchUpdates([] {}));
    EXPECT_EQ(rows->asked, 1011);
}

// Three sections whose headers the delegate makes: a label placed inside the row (x 30), a
// full-width container, and a view given no frame; the first header holds a field.
class MadeHeaders : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::int64_t numberOfSections(ui::TableView&) override { return 3; }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override { return rows; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const IndexPath& ip) override {
        // The first row's cell is kept, as a screen keeps the cell of its input row.
        if (ip.section == 0 && ip.row == 0) return inputCell;
        // The other rows get a new cell at each request and bypass the reuse pool, so no cell
        // class needs to be registered.
        return ui::make<ui::TableViewCell>();
    }
    std::optional<double> heightForHeader(ui::TableView&, std::int64_t) override { return 22.0; }
    // Section 0 hands out the same label each time, so whatever is placed in it comes back after a
    // reload. The other sections get a new view per call.
    std::shared_ptr<ui::View> viewForHeader(ui::TableView&, std::int64_t section) override {
        if (section == 0) return label;
        if (section == 1) return ui::make<ui::View>(ui::Rect{0, 0, 320, 40});
        return ui::make<ui::View>();
    }
    std::int64_t rows = 2;
    std::shared_ptr<ui::Label> label = ui::make<ui::Label>(ui::Rect{30, 0, 270, 22});
    std::shared_ptr<ui::TableViewCell> inputCell = ui::make<ui::TableViewCell>();
};

TEST_F(TableViewTest, HeaderViewsKeepTheLeftEdgeAndWidthTheirDelegateGives) {
    auto made = std::make_shared<MadeHeaders>();
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 600});
    table->setDataSource(made);
    table->setDelegate(made);
    screen->view()->addSubview(table);
    table->layoutIfNeeded();
    EXPECT_EQ(table->headerViewForSection(0)->frame(), ui::Rect(30, 0, 270, 22));
    // Top and height are always the section's.
    EXPECT_EQ(table->headerViewForSection(1)->frame(), ui::Rect(0, 22 + 88, 320, 22));
    EXPECT_EQ(table->headerViewForSection(2)->frame(), ui::Rect(0, 2 * (22 + 88), 320, 22));
    // A wider table: the view given no width follows it, the others keep theirs.
    table->setFrame(ui::Rect{0, 0, 375, 600});
    table->layoutIfNeeded();
    EXPECT_EQ(table->headerViewForSection(0)->frame(), ui::Rect(30, 0, 270, 22));
    EXPECT_EQ(table->headerViewForSection(2)->frame().size.width, 375);
}

// A reload takes the rows and headers out and puts them back: a focused field among them
// keeps the focus when it comes back, loses it (ending its editing) when it does not, and a
// field outside the list is never touched.
TEST_F(TableViewTest, AFocusedFieldKeepsTheFocusOverAReload) {
    auto made = std::make_shared<MadeHeaders>();
    // The table starts 100 points down, which leaves room above it for the field outside the list.
    auto table = ui::make<ui::TableView>(ui::Rect{0, 100, 320, 500});
    table->setDataSource(made);
    table->setDelegate(made);
    auto headerField = ui::make<ui::TextField>(ui::Rect{0, 0, 200, 22});
    made->label->addSubview(headerField);
    // The label holds the text field, so it must accept interaction for the field to be usable.
    made->label->setUserInteractionEnabled(true);
    auto cellField = ui::make<ui::TextField>(ui::Rect{10, 5, 200, 30});
    made->inputCell->contentView()->addSubview(cellField);
    auto outside = ui::make<ui::TextField>(ui::Rect{0, 0, 200, 40});
    screen->view()->addSubview(outside);
    screen->view()->addSubview(table);
    table->layoutIfNeeded();

    // The three fields stand for a kept header, a kept cell and a view outside the table; none of
    // them may see its editing end.
    for (const auto& field : {headerField, cellField, outside}) {
        int ended = 0;
        auto id = field->addAction([&](ui::Control&) { ++ended; }, ui::ControlEvent::EditingDidEnd);
        ASSERT_TRUE(field->becomeFirstResponder());
        table->reloadData();
        table->layoutIfNeeded();
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_TRUE(field->isEditing());
        EXPECT_EQ(ended, 0);
        // The action refers to the counter of this pass of the loop, so it must go before that
        // counter does.
        field->removeAction(id);
    }

    // The first section's rows go: the kept cell does not come back, so its field loses the focus.
    int ended = 0;
    cellField->addAction([&](ui::Control&) { ++ended; }, ui::ControlEvent::EditingDidEnd);
    ASSERT_TRUE(cellField->becomeFirstResponder());
    // With no rows the table does not ask for inputCell any more, although the section and its
    // header stay.
    made->rows = 0;
    table->reloadData();
    // Checked without a layout in between, so the focus must already be gone when reloadData
    // returns.
    EXPECT_FALSE(cellField->isFirstResponder());
    EXPECT_FALSE(window->firstResponder());
    EXPECT_FALSE(cellField->isEditing());
    // The editing ends exactly once, however many steps the removal of the cell takes.
    EXPECT_EQ(ended, 1);
}

}  // namespace
