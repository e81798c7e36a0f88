#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/RunLoop.h"
#include "testing/TestEnvironment.h"
#include "ui/View.h"

namespace {

// Counts its layout passes; a hook lets one pass mark other views.
class CountingView : public ui::View {
public:
    explicit CountingView(ui::Rect frame = {0, 0, 10, 10}) : ui::View(frame) {}
    int passes = 0;
    std::function<void()> onLayout;
    void layoutSubviews() override {
        ++passes;
        if (onLayout) onLayout();
    }
};

using Ptr = std::shared_ptr<CountingView>;

Ptr make(const std::shared_ptr<ui::View>& parent = nullptr) {
    auto v = ui::make<CountingView>();
    if (parent) parent->addSubview(v);
    return v;
}

class ViewLayoutTest : public harness::TestEnvironment {};

TEST_F(ViewLayoutTest, APassReachesEveryMarkedViewAndLaysOutNothingElse) {
    auto root = make();
    auto branch = make(root), other = make(root);
    auto leaf = make(branch), deep = make(leaf), cousin = make(other);
    root->layoutIfNeeded();
    for (const auto& v : {root, branch, other, leaf, deep, cousin}) EXPECT_EQ(v->passes, 1);

    // Marks deep in one branch, and on a view whose ancestors are already marked.
    deep->setNeedsLayout();
    leaf->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(deep->passes, 2);
    EXPECT_EQ(leaf->passes, 2);
    for (const auto& v : {root, branch, other, cousin}) EXPECT_EQ(v->passes, 1);

    // The scheduled pass finds a later mark too.
    cousin->setNeedsLayout();
    fnd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cousin->passes, 2);
    EXPECT_EQ(deep->passes, 2);

    // A pass from a middle view lays out only its own subtree; the rest waits for the root's.
    deep->setNeedsLayout();
    cousin->setNeedsLayout();
    branch->layoutIfNeeded();
    EXPECT_EQ(deep->passes, 3);
    EXPECT_EQ(cousin->passes, 2);
    root->layoutIfNeeded();
    EXPECT_EQ(cousin->passes, 3);
    EXPECT_EQ(deep->passes, 3);
}

TEST_F(ViewLayoutTest, MarksInsideAMovedOrNewSubtreeAreLaidOutInItsNewTree) {
    auto root = make();
    auto holder = make(root);
    root->layoutIfNeeded();

    // Made apart (every new view wants a layout) and then added below a clean view.
    auto loose = make();
    auto looseChild = make(loose);
    holder->addSubview(loose);
    root->layoutIfNeeded();
    EXPECT_EQ(loose->passes, 1);
    EXPECT_EQ(looseChild->passes, 1);

    // Marked in another tree, then moved here.
    auto elsewhere = make();
    auto moved = make(elsewhere);
    auto movedChild = make(moved);
    elsewhere->layoutIfNeeded();
    movedChild->setNeedsLayout();
    holder->addSubview(moved);
    root->layoutIfNeeded();
    EXPECT_EQ(movedChild->passes, 2);
    EXPECT_EQ(moved->passes, 1);
}

TEST_F(ViewLayoutTest, ViewsMarkedWhileAPassRunsAreLaidOutByItOrByTheNext) {
    auto root = make();
    auto first = make(root), second = make(root);
    auto firstChild = make(first);
    root->layoutIfNeeded();

    // A layout that resizes a subview of its own: that subview is laid out in the same pass.
    first->onLayout = [&] { firstChild->setFrame({0, 0, 5, firstChild->bounds().height() + 1}); };
    // A later sibling's layout marks a view the pass already went by.
    second->onLayout = [&] { firstChild->setNeedsLayout(); };
    first->setNeedsLayout();
    second->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(firstChild->passes, 2);
    EXPECT_TRUE(firstChild->needsLayout());
    first->onLayout = nullptr;
    second->onLayout = nullptr;
    root->layoutIfNeeded();
    EXPECT_EQ(firstChild->passes, 3);
    EXPECT_FALSE(firstChild->needsLayout());
}

}  // namespace
