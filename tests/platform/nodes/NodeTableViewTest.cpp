/*
 * Drives a node-backed table through reloads, batch updates, width changes, scrolling and
 * teardown, and compares the nodes it holds with the rows its view shows. A data source held by
 * the fixture supplies row heights, and each row turns its number into a box with a fixed inset,
 * so expected heights and offsets can be worked out by hand. Updates are asynchronous: a test
 * changes the data, tells the table, then drains the queue or waits for the commit before it
 * looks. Checks on frames and visible rows also need a layout pass of the table's view after that.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/CellNode.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/ImageNode.h"
#include "nodes/NodeTableView.h"
#include "nodes/TextNode.h"
#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/Window.h"

namespace {

using namespace nodes;
using ui::TableViewRowAnimation;

// A row: a fixed-height box as tall as its number says, inside a 10-point inset.
class Row : public CellNode {
public:
    // The box grows to take the width left by the inset, while its height stays as given. A box of
    // 40 in a 375-point table becomes 355 by 40, and its row 60 high.
    explicit Row(double height) : box_(DisplayNode::make()) {
        box_->style().height = Dimension::points(height);
        box_->style().flexGrow = 1;
        setAutomaticallyManagesSubnodes(true);
    }
    // The box, not the row, is marked as needing layout. The change has to travel up through the
    // row to the table before the row height follows.
    void setBoxHeight(double h) {
        box_->style().height = Dimension::points(h);
        box_->setNeedsLayout();
    }
    LayoutElementPtr layoutSpecThatFits(const SizeRange&) override {
        return InsetLayoutSpec::make({10, 10, 10, 10}, StackLayoutSpec::horizontal({box_}));
    }
    const DisplayNodePtr& box() const { return box_; }

private:
    DisplayNodePtr box_;
};

// Data source and delegate in one. Tests edit `heights`, indexed by section and then row, and must
// report the same change to the table, since both counts are read from it live. The counter and
// the two lists record what the table asked for and announced.
class Source : public NodeTableDataSource, public NodeTableDelegate {
public:
    std::vector<std::vector<double>> heights{{30, 40, 50}};
    bool useBlocks = true;
    int made = 0;
    std::vector<ui::IndexPath> selected, displayed;

    std::int64_t numberOfSections(NodeTableView&) override {
        return static_cast<std::int64_t>(heights.size());
    }
    std::int64_t numberOfRows(NodeTableView&, std::int64_t s) override {
        return static_cast<std::int64_t>(heights[static_cast<std::size_t>(s)].size());
    }
    NodeBlock nodeBlockForRow(NodeTableView&, const IndexPath& ip) override {
        // An empty block sends the table to `nodeForRow` instead, which lets one test cover both
        // ways of supplying nodes.
        if (!useBlocks) return {};
        double h = heights[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)];
        // The height is copied when the block is handed out, so a later edit of `heights` does not
        // change a node still to be made. The source itself is captured by pointer and must
        // outlive the block.
        return [this, h] {
            ++made;
            return ui::make<Row>(h);
        };
    }
    std::shared_ptr<CellNode> nodeForRow(NodeTableView&, const IndexPath& ip) override {
        ++made;
        return ui::make<Row>(heights[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]);
    }
    void didSelectRow(NodeTableView&, const IndexPath& ip) override { selected.push_back(ip); }
    void willDisplayRow(NodeTableView&, CellNode&, const IndexPath& ip) override { displayed.push_back(ip); }
};

// Puts a 300-point-high table in a window. Row offsets and scroll distances in the tests are
// worked out from this size and from the 375-point width.
class NodeTableViewTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>(ui::Rect{0, 0, 375, 667});
        table = NodeTableView::make({0, 0, 375, 300});
        // The table does not keep its data source alive, as the test that drops one shows, so the
        // fixture has to hold the source for as long as the table is in use.
        table->setDataSource(source);
        table->setDelegate(source);
        window->addSubview(table->view());
    }
    // Asks the table's view rather than the node, so it gives the height the row is really placed
    // with. This can lag behind the node until an update is committed.
    double rowHeight(std::int64_t row, std::int64_t section = 0) {
        return table->view()->rectForRow(IndexPath::forRow(row, section)).size.height;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<NodeTableView> table;
};

TEST_F(NodeTableViewTest, ReloadMakesNodesMeasuresThemAtTheTableWidthAndShowsThem) {
    bool done = false;
    table->reloadData([&] { done = true; });
    // Nothing is committed during the call.
    EXPECT_FALSE(table->nodeForRow(IndexPath::forRow(0, 0)));
    EXPECT_TRUE(table->hasPendingUpdates());
    drain();
    EXPECT_TRUE(done);
    EXPECT_EQ(source->made, 3);
    for (std::int64_t r = 0; r < 3; ++r) {
        auto node = table->nodeForRow(IndexPath::forRow(r, 0));
        ASSERT_TRUE(node);
        EXPECT_EQ(table->indexPathForNode(*node), IndexPath::forRow(r, 0));
        // Each row is its box plus 10 points of inset above and below, so 30, 40 and 50 become 50,
        // 60 and 70.
        EXPECT_EQ(rowHeight(r), source->heights[0][static_cast<std::size_t>(r)] + 20);
    }
    table->view()->layoutIfNeeded();
    auto shown = table->visibleNodes();
    ASSERT_EQ(shown.size(), 3u);
    auto second = std::static_pointer_cast<Row>(table->nodeForRow(IndexPath::forRow(1, 0)));
    EXPECT_EQ(second->frame(), (ui::Rect{0, 0, 375, 60}));
    EXPECT_EQ(second->box()->frame(), (ui::Rect{10, 10, 355, 40}));
    EXPECT_EQ(second->layoutCalculationCountForTesting(), 1u) << "shown with the layout it was measured with";
    EXPECT_TRUE(second->view()->isDescendantOf(table->view().get()));
    EXPECT_EQ(source->displayed.size(), 3u);
    // A node the table does not hold has no index path.
    EXPECT_FALSE(table->indexPathForNode(*CellNode::make()));

    // Nodes straight from the data source work the same.
    source->useBlocks = false;
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    // Three nodes came from blocks and three more from `nodeForRow`; a reload makes its nodes
    // afresh.
    EXPECT_EQ(source->made, 6);
    EXPECT_EQ(rowHeight(2), 70);
}

TEST_F(NodeTableViewTest, RowHeightFollowsTheNodesLayout) {
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    auto first = std::static_pointer_cast<Row>(table->nodeForRow(IndexPath::forRow(0, 0)));
    first->setBoxHeight(100);
    EXPECT_EQ(rowHeight(0), 50);  // measured again on the main queue
    EXPECT_TRUE(table->hasPendingUpdates());
    drain();
    // The new box of 100 plus the 20 points of inset gives 120, and the next row has to start
    // there.
    EXPECT_EQ(table->heightForRow(IndexPath::forRow(0, 0)), 120);
    EXPECT_EQ(rowHeight(0), 120);
    EXPECT_EQ(table->view()->rectForRow(IndexPath::forRow(1, 0)).origin.y, 120);
    table->view()->layoutIfNeeded();
    EXPECT_EQ(first->frame().size.height, 120);
    EXPECT_EQ(first->box()->frame().size.height, 100);
}

TEST_F(NodeTableViewTest, RowsAreMeasuredAgainWhenTheTableWidthChanges) {
    // The long run of letters has to wrap, so the text needs more lines, and the row more height,
    // when the table gets narrower.
    class TextRow : public CellNode {
    public:
        std::shared_ptr<TextNode> text = TextNode::make();
        TextRow() {
            text->setAttributedText(gfx::AttributedString(std::string(300, 'x') + " 宝宝今天学会了走路"));
            setAutomaticallyManagesSubnodes(true);
        }
        LayoutElementPtr layoutSpecThatFits(const SizeRange&) override {
            return StackLayoutSpec::vertical({text});
        }
    };
    // Neither the section count nor a node block is supplied here, so the table works from the
    // interface's defaults and falls back to `nodeForRow`.
    struct OneRow : NodeTableDataSource {
        std::int64_t numberOfRows(NodeTableView&, std::int64_t) override { return 1; }
        std::shared_ptr<CellNode> nodeForRow(NodeTableView&, const IndexPath&) override {
            return ui::make<TextRow>();
        }
    };
    auto rows = std::make_shared<OneRow>();
    table->setDataSource(rows);
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    table->view()->layoutIfNeeded();
    const double wide = rowHeight(0);
    table->view()->setFrame({0, 0, 160, 300});
    table->view()->layoutIfNeeded();
    // There was no wait for a commit after the width change, so the rows must have their new
    // heights by the time the layout pass returns.
    EXPECT_GT(rowHeight(0), wide);
    EXPECT_EQ(rowHeight(0), table->nodeForRow(IndexPath::forRow(0, 0))->frame().size.height);
    EXPECT_LE(std::static_pointer_cast<TextRow>(table->nodeForRow(IndexPath::forRow(0, 0)))
                  ->text->frame()
                  .size.width,
              160);
}

TEST_F(NodeTableViewTest, ADataSourceWithoutANodeGetsAnEmptyRow) {
    struct NoNodes : NodeTableDataSource {
        std::int64_t numberOfRows(NodeTableView&, std::int64_t) override { return 2; }
    };
    auto none = std::make_shared<NoNodes>();
    table->setDataSource(none);
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    table->view()->layoutIfNeeded();
    // The row still gets a node, so callers can rely on one for each committed row even when the
    // data source gives none.
    ASSERT_TRUE(table->nodeForRow(IndexPath::forRow(1, 0)));
    EXPECT_EQ(rowHeight(1), 0);
    // A table whose data source is gone shows nothing.
    none.reset();
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    EXPECT_EQ(table->numberOfSections(), 0);
}

TEST_F(NodeTableViewTest, BatchUpdatesInsertDeleteAndReloadRows) {
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    auto keep = table->nodeForRow(IndexPath::forRow(2, 0));
    auto reloaded = table->nodeForRow(IndexPath::forRow(1, 0));
    EXPECT_EQ(table->indexPathForNode(*keep), IndexPath::forRow(2, 0));  // asked before the batch too
    bool finished = false;
    // Delete row 0, reload row 1, insert a new row at 0 and one at the end.
    source->heights[0] = {5, 41, 50, 60};
    table->performBatchUpdates(
        [&] {
            // Deletes and reloads use the row numbers from before the batch, inserts those from
            // after it. Boxes 30, 40, 50 lose the 30, the 40 is remade as 41, and 5 and 60 go in
            // at 0 and 3, giving 5, 41, 50, 60.
            table->deleteRows({IndexPath::forRow(0, 0)}, TableViewRowAnimation::Fade);
            table->reloadRows({IndexPath::forRow(1, 0)}, TableViewRowAnimation::None);
            table->insertRows({IndexPath::forRow(0, 0), IndexPath::forRow(3, 0)},
                              TableViewRowAnimation::None);
        },
        [&](bool ok) { finished = ok; });
    EXPECT_EQ(table->numberOfRows(0), 3);  // not committed yet
    table->waitUntilAllUpdatesAreCommitted();
    EXPECT_EQ(table->numberOfRows(0), 4);
    // The untouched row keeps its very node. Its number is 2 before and after, because the
    // deletion and the insertion at the top cancel out.
    EXPECT_EQ(table->nodeForRow(IndexPath::forRow(2, 0)), keep);
    EXPECT_NE(table->nodeForRow(IndexPath::forRow(1, 0)), reloaded);
    EXPECT_EQ(table->indexPathForNode(*keep), IndexPath::forRow(2, 0));
    EXPECT_FALSE(table->indexPathForNode(*reloaded));
    EXPECT_EQ(table->indexPathForNode(*table->nodeForRow(IndexPath::forRow(3, 0))), IndexPath::forRow(3, 0));
    EXPECT_EQ(rowHeight(0), 25);
    EXPECT_EQ(rowHeight(1), 61);
    EXPECT_EQ(rowHeight(3), 80);
    const auto& history = table->view()->updateHistory();
    ASSERT_FALSE(history.empty());
    EXPECT_TRUE(history.back().applied);
    // One entry is recorded per call, not per row: the insert names two rows and still counts
    // once.
    ASSERT_EQ(history.back().updates.size(), 3u);
    EXPECT_EQ(history.back().updates[0].animation, TableViewRowAnimation::Fade);
    // The completion is checked after the clock has moved on and the queue has drained, not
    // straight after the commit.
    advance(1);
    drain();
    EXPECT_TRUE(finished);

    // A batch that does not match the data source reloads everything and says so.
    std::optional<bool> result;
    table->performBatchUpdates(
        [&] { table->deleteRows({IndexPath::forRow(0, 0)}, TableViewRowAnimation::Fade); },
        [&](bool ok) { result = ok; });
    table->waitUntilAllUpdatesAreCommitted();
    drain();
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(table->numberOfRows(0), 4);

    // Sections.
    source->heights.push_back({10});
    table->insertSections({1}, TableViewRowAnimation::None);
    table->waitUntilAllUpdatesAreCommitted();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(rowHeight(0, 1), 30);
    auto second = table->nodeForRow(IndexPath::forRow(0, 1));
    EXPECT_EQ(table->indexPathForNode(*second), IndexPath::forRow(0, 1));
    // With the first section gone, the section of one row moves from 1 to 0. Its node has to
    // report the new path, and nodes of the deleted section none at all.
    source->heights.erase(source->heights.begin());
    table->deleteSections({0}, TableViewRowAnimation::Fade);
    table->waitUntilAllUpdatesAreCommitted();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRows(0), 1);
    EXPECT_EQ(table->indexPathForNode(*second), IndexPath::forRow(0, 0));
    EXPECT_FALSE(table->indexPathForNode(*keep));
}

TEST_F(NodeTableViewTest, SelectionScrollingAndHeader) {
    // Twenty rows of 100 points each, inset included, so row n starts at 50 + 100n below the
    // 50-point header.
    source->heights[0] = std::vector<double>(20, 80);
    auto header = ui::make<ui::View>(ui::Rect{0, 0, 375, 50});
    table->setTableHeaderView(header);
    EXPECT_EQ(table->tableHeaderView(), header);
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    table->view()->layoutIfNeeded();
    EXPECT_EQ(table->view()->rectForRow(IndexPath::forRow(0, 0)).origin.y, 50);

    harness::UiDriver driver(window);
    // That is y 200, the middle of row 1, which spans 150 to 250.
    ASSERT_TRUE(driver.tapAt({100, 50 + 100 + 50}).ok());  // inside row 1
    ASSERT_EQ(source->selected.size(), 1u);
    EXPECT_EQ(source->selected[0], IndexPath::forRow(1, 0));
    EXPECT_TRUE(table->nodeForRow(IndexPath::forRow(1, 0))->isSelected());

    EXPECT_TRUE(table->scrollToRow(IndexPath::forRow(10, 0), ui::TableViewScrollPosition::Top, false));
    // Row 10 starts at 1050, and the content is long enough to bring it right to the top.
    EXPECT_EQ(table->view()->contentOffset().y, 50 + 10 * 100);
    auto visible = table->visibleNodes();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(table->indexPathForNode(*visible.front()), IndexPath::forRow(10, 0));
    // A row that does not exist is refused with false.
    EXPECT_FALSE(table->scrollToRow(IndexPath::forRow(99, 0), ui::TableViewScrollPosition::Top, false));
    table->scrollRectToVisible({0, 0, 375, 10}, false);
    EXPECT_EQ(table->view()->contentOffset().y, 0);
}

TEST_F(NodeTableViewTest, RowsFarOffScreenLetTheirViewsGoAndShowAgainWithTheirLayout) {
    source->heights[0] = std::vector<double>(40, 80);  // rows of 100 in a 300-point table
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    table->view()->layoutIfNeeded();
    auto first = std::static_pointer_cast<Row>(table->nodeForRow(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first->isNodeLoaded());

    // Just off screen, a row keeps its views for a quick way back.
    table->view()->setContentOffset({0, 350});
    table->view()->layoutIfNeeded();
    EXPECT_TRUE(first->isNodeLoaded());
    // Now 1400 points away, the row gives up its own view and its box's view, while the node and
    // its measured layout stay.
    table->view()->setContentOffset({0, 1500});
    table->view()->layoutIfNeeded();
    EXPECT_FALSE(first->isNodeLoaded());
    EXPECT_FALSE(first->box()->isNodeLoaded());

    table->view()->setContentOffset({0, 0});
    table->view()->layoutIfNeeded();
    EXPECT_EQ(table->nodeForRow(IndexPath::forRow(0, 0)), first);
    EXPECT_EQ(source->made, 40);  // neither made nor measured anew
    ASSERT_TRUE(first->isNodeLoaded());
    EXPECT_TRUE(first->box()->view()->isDescendantOf(table->view().get()));
    EXPECT_EQ(first->box()->view()->frame(), (ui::Rect{10, 10, 355, 80}));
}

// Answers every address at once with one picture, as the memory cache would, and counts.
class InstantLoader : public ImageLoading {
public:
    gfx::ImagePtr picture = gfx::Image::filled(gfx::Color::red(), {80, 80});
    int asked = 0;
    Token loadImage(const std::string&, Completion completion) override {
        ++asked;
        completion(picture);
        return 0;
    }
};

// Rows of 100 points, each a picture of its own address.
class PictureSource : public NodeTableDataSource {
public:
    std::shared_ptr<InstantLoader> loader = std::make_shared<InstantLoader>();
    std::vector<std::shared_ptr<NetworkImageNode>> pictures;
    std::int64_t numberOfRows(NodeTableView&, std::int64_t) override { return 40; }
    std::shared_ptr<CellNode> nodeForRow(NodeTableView&, const IndexPath& ip) override {
        auto picture = NetworkImageNode::make();
        // The loader has to be in place before the address, because setting the address starts the
        // load.
        picture->setImageLoader(loader);
        picture->style().setPreferredSize({80, 80});
        picture->setURL("https://example.org/" + std::to_string(ip.row) + ".jpg");
        pictures.push_back(picture);
        auto row = CellNode::make();
        row->setAutomaticallyManagesSubnodes(true);
        row->setLayoutSpecBlock([picture](DisplayNode&, const SizeRange&) -> LayoutElementPtr {
            return InsetLayoutSpec::make({10, 10, 10, 10}, StackLayoutSpec::horizontal({picture}));
        });
        return row;
    }
};

TEST_F(NodeTableViewTest, RowsPassedByOrFarOffLetTheirPicturesGoAndAskAgainWhenShown) {
    auto pictures = std::make_shared<PictureSource>();
    table->setDataSource(pictures);
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    table->view()->layoutIfNeeded();
    ASSERT_EQ(pictures->pictures.size(), 40u);
    EXPECT_EQ(pictures->loader->asked, 40) << "every row made asks for its picture";

    // Straight to the end: the rows passed by were never shown.
    table->view()->setContentOffset({0, 3700});
    table->view()->layoutIfNeeded();
    EXPECT_FALSE(pictures->pictures[0]->image()) << "far above, once shown";
    EXPECT_FALSE(pictures->pictures[20]->image()) << "passed by unshown";
    EXPECT_TRUE(pictures->pictures[39]->image());
    const int asked = pictures->loader->asked;

    // Row 20 spans 2000 to 2100, so this brings it to the top. The loader's count was noted
    // beforehand to show that a fresh request is made.
    table->view()->setContentOffset({0, 2000});
    table->view()->layoutIfNeeded();
    EXPECT_TRUE(pictures->pictures[20]->image()) << "shown again, asked again";
    EXPECT_GT(pictures->loader->asked, asked);
    EXPECT_EQ(pictures->pictures.size(), 40u) << "no row made anew";
}

}  // namespace

TEST_F(NodeTableViewTest, ATableLeftInAViewTreeAfterItsOwnerIsGoneLaysOutHarmlessly) {
    table->reloadData();
    table->waitUntilAllUpdatesAreCommitted();
    auto shown = table->view();  // still a subview of the window
    // The weak pointer shows that the view left in the window does not keep its owner alive;
    // without that check the rest would prove nothing.
    std::weak_ptr<NodeTableView> owner = table;
    table.reset();
    ASSERT_TRUE(owner.expired());
    // A width change makes the table tell its owner, which must not be reached once gone.
    shown->setFrame({0, 0, 320, 300});
    shown->layoutIfNeeded();
    EXPECT_EQ(shown->superview(), window);
}
