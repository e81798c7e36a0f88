/*
 * Builds small view trees in memory, draws them through the renderer and checks the outcome at
 * chosen points. Frames and probe positions share one point grid, which the probe helpers turn
 * into device pixels at two per point, so a probe can be checked against the frames by eye.
 * Colours are picked so that one channel tells the expected result from what lies beneath. A
 * surface must be asserted as ok before its pixels are read. One test compares a text dump of the
 * tree instead, and the animation test also depends on moving the clock between drawings.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "PixelProbe.h"
#include "graphics/Image.h"
#include "render/Renderer.h"
#include "testing/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace {

using gfx::Color;
using gfx::Rect;

using probe::inkIn;
using probe::pixelAt;

// Adds nothing to the harness; env() and advance(), used below, are inherited.
class RendererTest : public harness::TestEnvironment {};

// The four views don't overlap, so a probe in one can't be affected by another. The root has no
// colour, which leaves white wherever nothing is drawn.
TEST_F(RendererTest, DrawsBackgroundsTransformsAlphaAndSkipsHiddenViews) {
    auto root = ui::make<ui::View>(Rect{0, 0, 100, 100});
    auto red = ui::make<ui::View>(Rect{10, 10, 20, 20});
    red->setBackgroundColor(Color::red());
    auto hidden = ui::make<ui::View>(Rect{50, 10, 20, 20});
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    auto faded = ui::make<ui::View>(Rect{10, 50, 20, 20});
    faded->setBackgroundColor(Color::black());
    faded->setAlpha(0.5);
    auto moved = ui::make<ui::View>(Rect{50, 50, 10, 10});
    moved->setBackgroundColor(Color::black());
    moved->setTransform(gfx::AffineTransform::makeTranslation(20, 0));
    for (auto& v : {red, hidden, faded, moved}) root->addSubview(v);

    auto surface = render::renderToSurface(*root);
    // Stops the test here on failure, since the lines below dereference the result. The streamed
    // message is evaluated only when the assertion fails, so error() is not called on a good
    // result.
    ASSERT_TRUE(surface.ok()) << surface.error().message;
    auto* s = surface->get();
    // 100 points wide at two pixels per point.
    EXPECT_EQ(cairo_image_surface_get_width(s), 200);
    auto p = pixelAt(s, 20, 20);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(pixelAt(s, 60, 20).r, 255);  // hidden: still white
    // Black at half alpha over white gives 255 * 0.5 = 127.5, hence the tolerance for rounding.
    auto f = pixelAt(s, 20, 60);
    EXPECT_NEAR(f.r, 128, 2);
    // The frame spans x 50 to 60; the translation by 20 puts the drawing at 70 to 80, so 55 must
    // be bare and 75 covered.
    EXPECT_EQ(pixelAt(s, 55, 55).r, 255);  // moved away by its transform
    EXPECT_EQ(pixelAt(s, 75, 55).r, 0);
}

TEST_F(RendererTest, ClipsRoundedCornersAndDrawsBorders) {
    auto root = ui::make<ui::View>(Rect{0, 0, 100, 100});
    auto round = ui::make<ui::View>(Rect{0, 0, 40, 40});
    round->setBackgroundColor(Color::black());
    // Half the side, so the square becomes a circle centred on (20, 20). The probe at (1, 1) is
    // about 27 points from that centre, well beyond the radius.
    round->layer().cornerRadius = 20;
    auto bordered = ui::make<ui::View>(Rect{50, 50, 40, 40});
    bordered->layer().borderWidth = 2;
    bordered->layer().borderColor = Color::black();
    root->addSubview(round);
    root->addSubview(bordered);
    auto surface = render::renderToSurface(*root);
    ASSERT_TRUE(surface.ok());
    EXPECT_EQ(pixelAt(surface->get(), 1, 1).r, 255);  // outside the rounded corner
    EXPECT_EQ(pixelAt(surface->get(), 20, 20).r, 0);
    // Pixel column 101; the 2-point border covers columns 100 to 103.
    EXPECT_EQ(pixelAt(surface->get(), 50.5, 70).r, 0);  // on the border
    EXPECT_EQ(pixelAt(surface->get(), 70, 70).r, 255);  // inside, no background
}

TEST_F(RendererTest, DrawsLabelTextAndImagesInsideTheirBounds) {
    auto root = ui::make<ui::View>(Rect{0, 0, 200, 100});
    auto label = ui::make<ui::Label>(Rect{0, 0, 200, 40});
    label->setText("亲友圈 Family");
    auto empty = ui::make<ui::Label>(Rect{0, 40, 200, 20});
    auto image = ui::make<ui::ImageView>(Rect{0, 60, 40, 40});
    image->setImage(gfx::Image::filled(Color::black(), {4, 4}, 1.0));
    root->addSubview(label);
    root->addSubview(empty);
    root->addSubview(image);
    auto surface = render::renderToSurface(*root);
    ASSERT_TRUE(surface.ok());
    EXPECT_GT(inkIn(surface->get(), {0, 0, 200, 40}), 50);
    // Leaves out one point at the top and bottom, so that edge pixels of the neighbours can't
    // count as ink; the black image begins right at y 60.
    EXPECT_EQ(inkIn(surface->get(), {0, 41, 200, 18}), 0);
    EXPECT_EQ(pixelAt(surface->get(), 20, 80).r, 0);
    // The image view ends at x 40, so dark here would mean the picture had spilled out.
    EXPECT_EQ(pixelAt(surface->get(), 60, 80).r, 255);
}

TEST_F(RendererTest, WritesAPngAndRefusesAnEmptyView) {
    auto root = ui::make<ui::View>(Rect{0, 0, 10, 10});
    // The test itself creates no "shots" directory, so writePng has to succeed without that being
    // done first.
    const auto path = env().home() / "shots" / "one.png";
    ASSERT_TRUE(render::writePng(*root, path).ok());
    EXPECT_TRUE(std::filesystem::exists(path));
    auto empty = ui::make<ui::View>(Rect{0, 0, 0, 0});
    // A zero-sized view must give a failed result, not an empty surface.
    EXPECT_FALSE(render::renderToSurface(*empty).ok());
}

}  // namespace

#include "ui/Animation.h"
#include "ui/Window.h"

namespace {

TEST_F(RendererTest, AnimationsAreDrawnAsTheyStandAtTheClocksTime) {
    // A notice fading in and a box sliding across, in a window, drawn at half their time.
    auto window = ui::make<ui::Window>(Rect{0, 0, 200, 100});
    window->setBackgroundColor(Color::white());
    auto notice = ui::make<ui::View>(Rect{10, 10, 40, 40});
    notice->setBackgroundColor(Color::black());
    notice->setAlpha(0);
    auto box = ui::make<ui::View>(Rect{0, 60, 20, 20});
    box->setBackgroundColor(Color::black());
    window->addSubview(notice);
    window->addSubview(box);
    // The block sets the final values, yet the drawings below must show values between the old and
    // new ones, according to the clock.
    ui::Animator::animate(2.0, [&] {
        notice->setAlpha(1);
        box->setFrame(Rect{100, 60, 20, 20});
    });
    // Uses EXPECT because ASSERT can't return from a lambda that yields a value. A failed drawing
    // comes back as null, which the caller's ASSERT_TRUE catches before any pixel is read.
    auto draw = [&] {
        auto surface = render::renderToSurface(*window);
        EXPECT_TRUE(surface.ok());
        return surface.ok() ? *surface : nullptr;
    };
    auto start = draw();
    ASSERT_TRUE(start);
    EXPECT_EQ(pixelAt(start.get(), 30, 30).r, 255);  // not yet in
    EXPECT_EQ(pixelAt(start.get(), 10, 70).r, 0);
    // Advances add up: this reaches 1.0 of the 2.0 seconds, and the second call reaches the end.
    advance(1.0);
    auto half = draw();
    ASSERT_TRUE(half);
    EXPECT_NEAR(pixelAt(half.get(), 30, 30).r, 128, 3);  // half-transparent black over white
    EXPECT_EQ(pixelAt(half.get(), 10, 70).r, 255);       // the box has left its place...
    // Half way from x 0 to x 100 the box covers 50 to 70, so 60 is inside while 10 and 110 are
    // outside.
    EXPECT_EQ(pixelAt(half.get(), 60, 70).r, 0);         // ...and is half way
    EXPECT_EQ(pixelAt(half.get(), 110, 70).r, 255);
    advance(1.0);
    auto end = draw();
    ASSERT_TRUE(end);
    EXPECT_EQ(pixelAt(end.get(), 30, 30).r, 0);
    EXPECT_EQ(pixelAt(end.get(), 60, 70).r, 255);
    EXPECT_EQ(pixelAt(end.get(), 110, 70).r, 0);
}

}  // namespace

#include "render/ViewTreeDump.h"

namespace {

TEST_F(RendererTest, DumpsTheVisibleTreeWithIdentifiersTagsAndTexts) {
    auto root = ui::make<ui::View>(Rect{0, 0, 100, 100});
    auto label = ui::make<ui::Label>(Rect{10, 20, 80, 30});
    label->setText("首页");
    label->setTag(7);
    label->setAccessibilityIdentifier("home.title");
    auto hidden = ui::make<ui::View>(Rect{0, 0, 5, 5});
    hidden->setHidden(true);
    root->addSubview(label);
    root->addSubview(hidden);
    // The exact match also proves that the hidden view is left out by default, and that a child is
    // indented by two spaces.
    EXPECT_EQ(render::dumpViewTree(*root),
              "View (0,0,100,100)\n  Label (10,20,80,30) id=home.title tag=7 \"首页\"\n");
    EXPECT_NE(render::dumpViewTree(*root, render::DumpScope::Everything).find("View (0,0,5,5) hidden"),
              std::string::npos);
}

}  // namespace

#include "ui/NavigationBar.h"

namespace {

// The bar's frame starts at y 20, so the probe at y 5 lies above it and can be red only if the
// tint is drawn outside the frame. Green is the channel to read: it is 0 in red and 255 in white,
// whereas the red channel is 255 in both.
TEST_F(RendererTest, NavigationBarTintReachesBehindTheStatusBar) {
    auto root = ui::make<ui::View>(Rect{0, 0, 375, 100});
    auto bar = ui::make<ui::NavigationBar>();
    bar->setFrame({0, 20, 375, 44});
    bar->barTintColor = Color::red();
    root->addSubview(bar);
    auto surface = render::renderToSurface(*root);
    ASSERT_TRUE(surface.ok());
    EXPECT_EQ(pixelAt(surface->get(), 300, 5).g, 0);  // status bar area: the bar's tint
    EXPECT_EQ(pixelAt(surface->get(), 300, 40).g, 0);
    EXPECT_EQ(pixelAt(surface->get(), 300, 80).g, 255);  // below the bar and its hairline
}

}  // namespace

#include "ui/Toolbar.h"

namespace {

// A toolbar with no look of its own is the platform's near-white bar with a hairline along its
// top, over whatever lies beneath; a colour or a background picture replaces that look.
TEST_F(RendererTest, ToolbarsDrawThePlatformBarUnlessGivenALook) {
    auto root = ui::make<ui::View>(Rect{0, 0, 300, 150});
    // Red beneath makes the green channel decisive: a bar that failed to draw would leave green at
    // 0, while the red channel would still pass.
    root->setBackgroundColor(Color::red());
    auto plain = ui::make<ui::Toolbar>(Rect{0, 10, 300, 44});
    auto coloured = ui::make<ui::Toolbar>(Rect{0, 60, 300, 44});
    coloured->setBackgroundColor(Color::black());
    auto pictured = ui::make<ui::Toolbar>(Rect{0, 106, 300, 44});
    pictured->setBackgroundImage(gfx::Image::filled(Color::rgba(0, 0, 1, 1), {1, 1}),
                                 ui::BarPosition::TopAttached);
    for (auto& bar : {plain, coloured, pictured}) root->addSubview(bar);
    root->layoutIfNeeded();
    auto surface = render::renderToSurface(*root);
    ASSERT_TRUE(surface.ok());
    const auto bar = pixelAt(surface->get(), 150, 40);
    EXPECT_GT(bar.g, 240) << "the bar's near-white, not the red beneath";
    EXPECT_GT(bar.r, 240);
    // 10.2 points falls in pixel row 20, the first row of the bar that starts at y 10.
    const auto hairline = pixelAt(surface->get(), 150, 10.2);
    EXPECT_LT(hairline.g, bar.g - 20) << "a hairline along the top";
    EXPECT_EQ(pixelAt(surface->get(), 150, 80).g, 0);  // its own colour
    EXPECT_EQ(pixelAt(surface->get(), 150, 80).r, 0);
    EXPECT_EQ(pixelAt(surface->get(), 150, 130).b, 255);  // its picture
    EXPECT_EQ(pixelAt(surface->get(), 150, 130).r, 0);
}

}  // namespace

#include "ui/TextField.h"

namespace {

TEST_F(RendererTest, TextFieldsShowTheirTextOrPlaceholder) {
    auto root = ui::make<ui::View>(Rect{0, 0, 200, 120});
    auto placeholder = ui::make<ui::TextField>(Rect{0, 0, 200, 40});
    placeholder->setPlaceholder("请输入手机号");
    auto typed = ui::make<ui::TextField>(Rect{0, 40, 200, 40});
    typed->setText("13800000000");
    auto empty = ui::make<ui::TextField>(Rect{0, 80, 200, 40});
    for (auto& f : {placeholder, typed, empty}) root->addSubview(f);
    auto surface = render::renderToSurface(*root);
    ASSERT_TRUE(surface.ok());
    // White sums to 765, and a grey of 220 per channel to 660: that counts as ink below 700 but
    // would be missed by the default 600.
    EXPECT_GT(inkIn(surface->get(), {0, 0, 200, 40}, 2.0, 700), 20);  // the light placeholder grey
    EXPECT_GT(inkIn(surface->get(), {0, 40, 200, 40}), 20);
    // Keeps the higher threshold so that even faint marks count, and insets the rect by a point to
    // stay clear of the field's edges.
    EXPECT_EQ(inkIn(surface->get(), {0, 81, 200, 38}, 2.0, 700), 0);
}

}  // namespace
