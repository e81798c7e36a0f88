/*
 * Checks the app's global helpers in the running test world: screen metrics, lookup of the visible
 * controller, the request clients and the turning of dictionary values into text. Metrics and
 * clients are kept from their first use, so what was read first, and when, decides what the tests
 * see.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/Constants.h"
#include "Reusable/NSMutableDictionary+Velmor.h"
#include "Reusable/RequestClient.h"
#include "Reusable/UIViewController+Velmor.h"
#include "ui/Screen.h"

namespace {

class ConstantsTest : public ServerAppTest {};

TEST_F(ConstantsTest, ScreenMetricsKeepTheirFirstReading) {
    // The bounds are shared by the process, so they are put back at the end; the kept readings are
    // not undone by that.
    const auto saved = ui::Screen::main().bounds;
    ui::Screen::main().bounds = {0, 0, 414, 736};
    EXPECT_EQ(screenWidth(), 414);
    EXPECT_DOUBLE_EQ(gridCellWidth(), 394.0 / 7.0);
    ui::Screen::main().bounds = {0, 0, 320, 568};
    EXPECT_EQ(screenWidth(), 414);
    EXPECT_EQ(screenHeight(), 568);  // its own first read
    // 394 is the first width of 414 less 20, shared by 7 cells; the narrower screen of 320 doesn't
    // change it.
    EXPECT_DOUBLE_EQ(gridCellWidth(), 394.0 / 7.0);
    ui::Screen::main().bounds = saved;
}

TEST_F(ConstantsTest, NavigationLookupFollowsTheSelectedTab) {
    shell->tabs->setSelectedIndex(1);
    EXPECT_EQ(currentViewController(), tab(1));
    EXPECT_EQ(curNavController(), tab(1));
    EXPECT_EQ(rootNavigationController(), tab(1));
    shell->tabs->setSelectedIndex(3);
    EXPECT_EQ(rootNavigationController(), tab(3));

    // A tab that is a plain screen inside no navigation controller: none to push on.
    auto plain = std::make_shared<ui::ViewController>();
    shell->tabs->setViewControllers({plain});
    EXPECT_EQ(currentViewController(), plain);
    EXPECT_FALSE(curNavController());
    // A tab bar without controllers is itself the visible screen.
    shell->tabs->setViewControllers({});
    EXPECT_EQ(currentViewController(), shell->tabs);
    // The tab bar hook now hands out null, and both lookups must answer null in turn.
    shell->tabs.reset();
    EXPECT_FALSE(currentViewController());
    EXPECT_FALSE(curNavController());
}

TEST_F(ConstantsTest, ClientsAreMadeOnceUnderConcurrentFirstUse) {
    // Sized before the threads start, so each thread writes its own slot and the vector never
    // moves under them. The slots are read after the joins.
    std::vector<RequestClient*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &baseClient(); });
    for (auto& t : threads) t.join();
    for (auto* c : seen) EXPECT_EQ(c, &baseClient());
    EXPECT_NE(&baseClient(), &backgroundClient());
}

TEST(FromJSONDictionary, EveryValueBecomesItsText) {
    EXPECT_EQ(
        fromJSONDictionary(json::Value{{"BabyId", 12}, {"Name", "小雨"}, {"Height", 72.5}, {"Tags", {1, 2}}}),
        (json::Value{{"BabyId", "12"}, {"Name", "小雨"}, {"Height", "72.5"}, {"Tags", ""}}));
    // An array has no keys to convert, so the result is an empty object, not null.
    EXPECT_EQ(fromJSONDictionary(json::Value::array()), json::Value::object());
}

}  // namespace
