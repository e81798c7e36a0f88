/*
 * Checks three reusable views against a window built fresh for each test: a bottom share sheet, a
 * scrolling segment bar and a heart that floats upward and vanishes. Expected geometry is written
 * as literal numbers in tables or assertions, so a change to a layout constant in a view shows up
 * here as a changed number. Interaction runs through taps or control events, then advance() moves
 * time on, and only after that are end states such as removal or scroll offset checked. The heart
 * is also rendered to a Cairo surface and sampled pixel by pixel.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/ActionSheetView.h"
#include "Reusable/Base/HZSigmentView.h"
#include "Reusable/Base/LoveView.h"
#include "Reusable/Base/UIColor+Velmor.h"
#include "render/Renderer.h"
#include "testing/ui/UiDriver.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

class SharedViews : public BundleTest {
protected:
    // The base setup has to run first; the window is made on top of it. Derived fixtures that
    // change the environment must do so before calling this.
    void SetUp() override {
        BundleTest::SetUp();
        window = phoneWindow();
    }
    std::shared_ptr<ui::Window> window;
};

std::vector<std::string> names(int n, const char* prefix) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string name = prefix;  // appended, not added to the literal: GCC 12 warns falsely
        name += std::to_string(i);
        out.push_back(name);
    }
    return out;
}

// Looks at direct subviews only and keeps buttons tagged 100 or higher, in subview order. Buttons
// with lower tags are dropped, so the counts and row positions below cover the share targets
// alone.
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
    // Expected grid height is 76 per row plus 78, plus 45 with a prompt: six items in thirds make
    // two rows, 152 + 78 + 45 = 275. Two or four items use quarter-width columns, and zero items
    // still get the height of one row, 199. The list form (type 1) takes 50 per item plus 57, and
    // the same 45 for a prompt: 150 + 57 + 45 = 252.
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
        // The grid form keeps its buttons in topsheetView, while the list form puts them straight
        // into the panel, so the search starts from a different parent for each type.
        auto buttons = targets(c.type == 0 ? sheet->topsheetView() : panel);
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.items));
        std::vector<double> rowYs;
        for (const auto& b : buttons) {
            // A button at x 0 starts a row, so this collects one y per row. In the list form every
            // button qualifies, which gives 45, 95, 145 with a prompt.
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
    // Tag 202 reports index 2: the grid's tags start at 200, and the callback receives the
    // zero-based position.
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
    // The three-row list without a prompt is 207 high, so its panel starts at 667 - 207 = 460 and
    // y 100 falls well above it.
    ASSERT_TRUE(driver.tapAt({10, 100})) << "the dimmed area above the panel";
    advance(0.3);
    EXPECT_FALSE(list->superview());
    EXPECT_EQ(chosen, std::vector<std::int64_t>{2}) << "no report for a dismissal";
}

namespace {

struct ColumnRecorder : HZSigmentViewDelegate {
    std::vector<std::int64_t> columns;
    void segmentDidSelectColumnIndex(HZSigmentView&, std::int64_t index) override {
        columns.push_back(index);
    }
};

// The main screen as a 320-point phone for one test.
class NarrowScreen : public SharedViews {
protected:
    void SetUp() override {
        saved = ui::Screen::main().bounds;
        // The bounds change before the base setup, so whatever that setup builds already sees the
        // narrow screen. The main screen outlives the test, which is why TearDown puts the saved
        // bounds back.
        ui::Screen::main().bounds = gfx::Rect{0, 0, 320, 568};
        SharedViews::SetUp();
    }
    void TearDown() override {
        ui::Screen::main().bounds = saved;
        SharedViews::TearDown();
    }
    gfx::Rect saved;
};

}  // namespace

TEST_F(NarrowScreen, SegmentBarSelectsAndKeepsTheChosenButtonInView) {
    struct Case {
        int titles;
        int touched;  // 0-based
        double contentWidth;
        double offset;
    };
    // Content is 86 per title plus 10, so ten titles give 870. The offset is the button's left
    // edge minus 152, held between 0 and 870 - 320 = 550. Button 3 starts at 268 and gives 116;
    // button 1 starts at 96 and stays at 0; button 9 would give 632 and stops at 550. Three titles
    // span only 268, less than the screen, so nothing scrolls.
    const Case cases[] = {
        {3, 2, 268, 0}, {10, 9, 870, 550}, {10, 2, 870, 30}, {10, 3, 870, 116}, {10, 1, 870, 0},
    };
    for (const auto& c : cases) {
        auto bar = HZSigmentView::initWithOrgin({0, 64}, 52);
        auto recorder = std::make_shared<ColumnRecorder>();
        bar->delegate = recorder;
        std::vector<gfx::Color> colours(static_cast<std::size_t>(c.titles), gfx::Color::fromHex("56C4ED"));
        bar->setTitleArry(names(c.titles, "cat"), colours);
        window->addSubview(bar);
        EXPECT_EQ(bar->BackScrollView->contentSize().width, c.contentWidth);
        ASSERT_EQ(bar->btnArrys.size(), static_cast<std::size_t>(c.titles));
        EXPECT_EQ(bar->titleBtn, bar->btnArrys[0]);
        EXPECT_TRUE(bar->btnArrys[0]->isSelected());

        auto button = bar->btnArrys[static_cast<std::size_t>(c.touched)];
        EXPECT_EQ(button->frame(), (gfx::Rect{86.0 * c.touched + 10, 5, 76, 42}));
        button->sendActions(ui::ControlEvent::TouchDown);
        advance(0.3);
        // Reported columns and defaultIndex count from 1, while btnArrys counts from 0.
        EXPECT_EQ(recorder->columns, std::vector<std::int64_t>{c.touched + 1});
        EXPECT_EQ(bar->BackScrollView->contentOffset().x, c.offset) << c.titles << "/" << c.touched;
        EXPECT_EQ(bar->titleBtn, button);
        EXPECT_EQ(bar->defaultIndex, c.touched + 1);
        bar->removeFromSuperview();
    }
}

TEST_F(NarrowScreen, SegmentBarRestylesFromItsProperties) {
    auto bar = HZSigmentView::initWithOrgin({0, 0}, 52);
    auto recorder = std::make_shared<ColumnRecorder>();
    bar->delegate = recorder;
    bar->setTitleArry(names(3, "t"), std::vector<gfx::Color>(3, gfx::Color::gray()));

    bar->btnArrys[0]->sendActions(ui::ControlEvent::TouchDown);
    EXPECT_EQ(recorder->columns, std::vector<std::int64_t>{1}) << "the selected button still reports";
    EXPECT_EQ(bar->titleBtn, bar->btnArrys[0]);

    bar->setDefaultIndex(3);
    EXPECT_TRUE(bar->btnArrys[2]->isSelected());
    EXPECT_FALSE(bar->btnArrys[0]->isSelected());
    EXPECT_EQ(bar->titleBtn, bar->btnArrys[2]);
    EXPECT_EQ(bar->BackScrollView->contentOffset().x, 0) << "no scrolling from outside";
    EXPECT_EQ(recorder->columns.size(), 1u);
    // No button matches index 9: the highlight is cleared everywhere, yet titleBtn still points at
    // the last button that was validly chosen.
    bar->setDefaultIndex(9);
    for (const auto& b : bar->btnArrys) EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(bar->titleBtn, bar->btnArrys[2]);

    bar->setBackgroundColorSelect(gfx::Color::red());
    for (const auto& b : bar->btnArrys) EXPECT_EQ(b->backgroundColor(), gfx::Color::red());

    auto empty = HZSigmentView::initWithOrgin({0, 0}, 52);
    empty->setTitleArry({}, {});
    EXPECT_EQ(empty->BackScrollView->contentSize().width, 10);
    EXPECT_FALSE(empty->titleBtn);
}

TEST_F(SharedViews, TheHeartIsDrawnFilledInItsColourAndOutlinedInWhite) {
    auto heart = LoveView::initWithFrame({0, 0, 30, 30});
    EXPECT_TRUE(heart->layer().shapeLayers.empty()) << "drawn when first shown";
    heart->drawRect(heart->bounds());
    ASSERT_EQ(heart->layer().shapeLayers.size(), 1u);
    const auto& shape = heart->layer().shapeLayers[0];
    EXPECT_EQ(shape.path, LoveView::heartPath(heart->bounds()).path());
    EXPECT_EQ(shape.fillColor, heart->fillColor());
    EXPECT_EQ(shape.strokeColor, gfx::Color::white());
    EXPECT_EQ(shape.lineWidth, 1);
    EXPECT_EQ(shape.lineCap, gfx::LineCap::Round);
    EXPECT_EQ(shape.lineJoin, gfx::LineJoin::Round);

    render::RenderOptions clear;
    // Without a background, untouched pixels keep alpha 0, which the checks outside the heart
    // depend on.
    clear.background.reset();
    auto surface = render::renderToSurface(*heart, clear);
    ASSERT_TRUE(surface.ok());
    // Takes coordinates in points and doubles them, as the surface has two pixels per point. Rows
    // are stepped by Cairo's stride in bytes, which may exceed the visible width. The result is
    // ordered red, green, blue, alpha, with colours premultiplied by alpha; hence the body is
    // compared with fill.r * fill.a * 255.
    auto pixel = [&](double x, double y) {
        const std::ptrdiff_t s = cairo_image_surface_get_stride(surface->get());
        const auto* row =
            cairo_image_surface_get_data(surface->get()) + static_cast<std::ptrdiff_t>(y * 2) * s;
        const auto px = reinterpret_cast<const std::uint32_t*>(row)[static_cast<int>(x * 2)];
        return std::array<int, 4>{int(px >> 16 & 0xff), int(px >> 8 & 0xff), int(px & 0xff), int(px >> 24)};
    };
    const auto body = pixel(14, 16);
    const auto fill = *heart->fillColor();
    EXPECT_EQ(body[3], std::lround(fill.a * 255));
    EXPECT_NEAR(body[0], fill.r * fill.a * 255, 2);
    EXPECT_NEAR(body[1], fill.g * fill.a * 255, 2);
    EXPECT_EQ(pixel(1, 1)[3], 0) << "outside the heart";
    EXPECT_EQ(pixel(15, 3)[3], 0) << "between the lobes, above them";
    // The left lobe is centred at (9, 12) with radius 5, so its top is at y 7 and the 1-point
    // stroke covers 6.5 to 7.5. Premultiplied white has colour channels equal to its alpha, so the
    // smallest channel is compared with alpha rather than with 255.
    const auto edge = pixel(9, 6.5);  // the top of the left lobe: the white outline
    EXPECT_GT(edge[3], 100);
    EXPECT_GT(std::min({edge[0], edge[1], edge[2]}), edge[3] * 0.9);
}

TEST_F(SharedViews, FloatingHeartShapeColourAndShow) {
    HeartPath p = LoveView::heartPath({0, 0, 30, 30});
    EXPECT_EQ(p.radius, 5);
    EXPECT_EQ(p.tip, (gfx::Point{15, 26}));
    EXPECT_EQ(p.leftArcCentre, (gfx::Point{9, 12}));
    EXPECT_EQ(p.rightArcCentre, (gfx::Point{19, 12}));
    EXPECT_EQ(p.rightControl, (gfx::Point{24, 17}));

    EXPECT_EQ(colors::randomColor([] { return std::int64_t{1}; }),
              gfx::Color::rgba(252 / 255.0, 189 / 255.0, 0, 0.8));
    for (int i = 0; i < 50; ++i) {
        auto n = colors::randomNumber();
        EXPECT_TRUE(n >= 0 && n <= 2) << n;
    }

    auto container = ui::make<ui::View>(gfx::Rect{0, 0, 375, 667});
    window->addSubview(container);
    std::vector<std::shared_ptr<LoveView>> hearts;
    // Travel and tilt vary from heart to heart, so twenty are made and checked against ranges.
    // Time does not advance inside the loop, so they all start together and the removal checks
    // below hold for the whole group.
    for (int i = 0; i < 20; ++i) {
        auto heart = LoveView::initWithFrame({300, 600, 30, 30});
        EXPECT_EQ(heart->center(), (gfx::Point{315, 615})) << "the bottom middle sits at the frame's centre";
        EXPECT_EQ(heart->frame().origin.y, 600 - 15) << "shown half a height higher";
        container->addSubview(heart);
        heart->showAnimationWith(container);
        const auto& path = *heart->travelPath();
        EXPECT_GE(path.end.y, 667 / 6.0);
        EXPECT_LE(path.end.y, 667 / 6.0 + 165);
        EXPECT_LE(std::abs(path.end.x - 315), 59);
        EXPECT_GE(path.duration, 5.16);
        EXPECT_LE(path.duration, 5.42);
        // The tilt may go either way but is never close to zero, so its magnitude is checked at
        // both ends; 1e-9 absorbs rounding at the limits.
        EXPECT_GE(std::abs(heart->turnAngle()), std::numbers::pi / 17.8 - 1e-9);
        EXPECT_LE(std::abs(heart->turnAngle()), std::numbers::pi / 16 + 1e-9);
        EXPECT_TRUE(heart->layer().animationForKey("positionOnPath"));
        EXPECT_TRUE(heart->fillColor());
        hearts.push_back(heart);
    }
    // The two steps bracket removal between 4.9 and 5.1 seconds. Even the shortest path lasts
    // 5.16, so a heart goes before its travel has finished.
    advance(4.9);
    for (const auto& h : hearts) EXPECT_TRUE(h->superview());
    advance(0.2);
    for (const auto& h : hearts) EXPECT_FALSE(h->superview()) << "gone at 5 seconds";
}
