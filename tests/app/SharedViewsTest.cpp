#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/Base/ActionSheetView.h"
#include "testing/ui/UiDriver.h"
#include "ui/Window.h"

namespace {

class SharedViews : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        window = std::make_shared<ui::Window>(gfx::Rect{0, 0, 375, 667});
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
    }
    std::shared_ptr<ui::Window> window;
};

std::vector<std::string> names(int n, const char* prefix) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

std::vector<std::shared_ptr<ui::Button>> targets(const std::shared_ptr<ui::View>& in) {
    std::vector<std::shared_ptr<ui::Button>> out;
    for (const auto& v : in->subviews()) {
        if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->tag() >= 100) out.push_back(b);
    }
    return out;
}

}  // namespace

TEST_F(SharedViews, ShareSheetHeightsOfBothForms) {
    struct Case {
        int items;
        bool prompt;
        std::int32_t type;
        double height;
        std::vector<double> rowYs;  // of the first button of each row
        double columnWidth;
    };
    const double w = 375;
    const Case cases[] = {
        {6, true, 0, 275, {52, 128}, w / 3},
        {4, false, 0, 154, {7}, w / 4},
        {2, true, 0, 199, {52}, w / 4},
        {12, false, 0, 76 * 4 + 78, {7, 83, 159, 235}, w / 3},
        {0, true, 0, 199, {}, 0},
        {3, true, 1, 252, {45, 95, 145}, w},
        {3, false, 1, 207, {0, 50, 100}, w},
    };
    for (const auto& c : cases) {
        auto sheet = ActionSheetView::initWithShareHeadOprationWith(names(c.items, "t"), names(c.items, "i"),
                                                                   c.prompt ? "分享" : "", c.type);
        const auto& panel = sheet->backGroundView();
        EXPECT_EQ(panel->frame(), (gfx::Rect{0, 667 - c.height, w, c.height})) << c.items << " " << c.type;
        EXPECT_EQ(ActionSheetView::panelHeight(c.items, c.prompt, c.type), c.height);
        auto buttons = targets(c.type == 0 ? sheet->topsheetView() : panel);
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.items));
        std::vector<double> rowYs;
        for (const auto& b : buttons) {
            if (b->frame().origin.x == 0) rowYs.push_back(b->frame().origin.y);
            EXPECT_DOUBLE_EQ(b->frame().size.width, c.columnWidth);
        }
        EXPECT_EQ(rowYs, c.rowYs) << c.items << " " << c.type;
        EXPECT_EQ(sheet->cancelBtn()->frame().origin.y, c.height - 50);
        EXPECT_EQ(sheet->cancelBtn()->currentTitle(), "取消");
    }
}

TEST_F(SharedViews, ShareSheetReportsTheTappedTargetAndGoes) {
    std::vector<std::int64_t> chosen;
    auto sheet = ActionSheetView::initWithShareHeadOprationWith(names(6, "t"), names(6, "i"), "分享", 0);
    sheet->btnClick = [&](std::int64_t i) { chosen.push_back(i); };
    window->addSubview(sheet);
    advance(0.3);
    window->layoutIfNeeded();
    EXPECT_EQ(sheet->proL()->text(), "- 分享至 -");

    harness::UiDriver driver(window);
    ASSERT_TRUE(driver.tap(sheet->topsheetView()->viewWithTag(202)));
    EXPECT_EQ(chosen, std::vector<std::int64_t>{2});
    EXPECT_TRUE(sheet->superview()) << "removed only when its dismissal ends";
    advance(0.3);
    EXPECT_FALSE(sheet->superview());

    auto list = ActionSheetView::initWithShareHeadOprationWith(names(3, "row"), {}, "", 1);
    list->btnClick = [&](std::int64_t i) { chosen.push_back(i); };
    window->addSubview(list);
    advance(0.3);
    list->setOtherBtnColor(gfx::Color::red());
    EXPECT_EQ(targets(list->backGroundView())[0]->currentTitleColor(), gfx::Color::red());
    ASSERT_TRUE(driver.tapAt({10, 100})) << "the dimmed area above the panel";
    advance(0.3);
    EXPECT_FALSE(list->superview());
    EXPECT_EQ(chosen, std::vector<std::int64_t>{2}) << "no report for a dismissal";
}
