/*
 * Checks a static table base screen, the cover it lays over its rows, and a form cell with a text
 * field. The screen tests load a view inside a visible window, set the cover's placeholders by
 * hand and then send a real tap, so hit testing decides which placeholder gets it. The cell test
 * types, deletes and pastes through the driver and counts the callbacks.
 */
#include <gtest/gtest.h>

#include "ListTestSupport.h"
#include "Reusable/Base/BaseStaticTableViewController.h"
#include "Reusable/Base/BaseViewController.h"
#include "Reusable/Base/mytextFieldCell.h"
#include "Reusable/Constants.h"
#include "testing/ui/UiDriver.h"
#include "ui/Nib.h"

namespace {

// A settings-style screen that loads its content and covers the rows meanwhile.
class AccountScreen : public BaseStaticTableViewController {
public:
    // Counts refresh() calls. Reading 1 after the tap also shows that loading the view did not
    // call refresh() by itself.
    int refreshes = 0;
    void refresh() override {
        ++refreshes;
        bgView()->setHidden(false);
        loadingView()->setHidden(false);
        errorView()->setHidden(true);
    }
    // The cover starts hidden, so it has to be shown as well. The loading placeholder lies above
    // the error one and must be hidden before a tap can reach the error.
    void failLoading() {
        bgView()->setHidden(false);
        loadingView()->setHidden(true);
        errorView()->setHidden(false);
    }
};

class StaticTableTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        registerListFrameworkNibs();
        window = ui::make<ui::Window>();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(StaticTableTest, TheCoverHoldsTheErrorThenTheLoadingPlaceholderAndRetriesOnATap) {
    auto screen = std::make_shared<AccountScreen>();
    window->setRootViewController(screen);
    screen->loadViewIfNeeded();
    auto table = screen->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->separatorColor(), ui::Color::fromHex(colorE4E4E4));
    EXPECT_EQ(screen->view()->frame().size.width, screenWidth());
    auto cover = screen->bgView();
    ASSERT_TRUE(cover);
    EXPECT_TRUE(cover->isHidden());
    EXPECT_EQ(cover->backgroundColor(), ui::Color::white());
    EXPECT_EQ(cover->superview(), table);
    EXPECT_FALSE(screen->emptyView());
    // The cast gives access to the labels and the activity view, and yields null if the error view
    // is of another type.
    auto error = std::dynamic_pointer_cast<PlaceholderView>(screen->errorView());
    auto loading = screen->loadingView();
    ASSERT_TRUE(error && loading);
    ASSERT_EQ(cover->subviews().size(), 2u);
    EXPECT_EQ(cover->subviews()[0], error);
    EXPECT_EQ(cover->subviews()[1], loading);  // on top
    EXPECT_EQ(loading->tipTitleLabel()->text(), "加载中...");
    EXPECT_TRUE(loading->activityView()->isAnimating());
    EXPECT_TRUE(loading->tipDescLabel()->isHidden());
    EXPECT_EQ(error->tipTitleLabel()->text(), "出错啦");
    EXPECT_TRUE(error->activityView()->isHidden());

    screen->failLoading();
    harness::UiDriver driver(window);
    // The tap runs the overridden refresh(), which puts the loading placeholder back on top of the
    // error.
    ASSERT_TRUE(driver.tap(error).ok());
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_FALSE(loading->isHidden());
}

TEST_F(StaticTableTest, TheBaseRefreshDoesNothingAndThePlainBaseScreenIsAPlainScreen) {
    auto screen = std::make_shared<BaseStaticTableViewController>();
    window->setRootViewController(screen);
    screen->loadViewIfNeeded();
    // Same state as after a failed load, but refresh() is not overridden here, so the test only
    // asks that the tap is delivered.
    screen->bgView()->setHidden(false);
    screen->loadingView()->setHidden(true);
    harness::UiDriver driver(window);
    EXPECT_TRUE(driver.tap(screen->errorView()).ok());

    auto plain = std::make_shared<BaseViewController>();
    plain->loadViewIfNeeded();
    EXPECT_TRUE(plain->isViewLoaded());
}

TEST_F(StaticTableTest, TheFormFieldCellReportsEveryEditAndNoCodeChange) {
    auto cell = ui::Nib::loadView<mytextFieldCell>(kMytextFieldCellNib);
    ASSERT_TRUE(cell.ok());
    auto row = cell.value();
    ASSERT_TRUE(row->titleOfTextFieldCell() && row->myTextField());
    auto host = std::make_shared<ui::ViewController>();
    window->setRootViewController(host);
    // The cell goes into the window's view tree before its field is asked to take the keyboard
    // focus.
    host->view()->addSubview(row);
    harness::UiDriver driver(window);
    ASSERT_TRUE(row->myTextField()->becomeFirstResponder());
    ASSERT_TRUE(driver.typeText("宝").ok());  // no callback yet: nothing is called
    int edits = 0;
    row->setTypeBlock([&] { ++edits; });
    ASSERT_TRUE(driver.typeText("ab").ok());
    ASSERT_TRUE(driver.deleteBackward().ok());
    ASSERT_TRUE(driver.pasteText("cd").ok());
    // Typing "ab" counts twice, once per character; the deletion adds one and the whole paste one
    // more: 2 + 1 + 1 = 4.
    EXPECT_EQ(edits, 4);
    row->myTextField()->setText("code");
    EXPECT_EQ(edits, 4);
    EXPECT_EQ(row->myTextField()->text(), "code");
}

}  // namespace
