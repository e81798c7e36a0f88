/*
 * Checks view badges, the blur view, and the device and screen settings. The badge test drives one
 * button through numbers, colours, a dot and text, so each step works on the badge view left by
 * the step before. Device::current() and Screen::main() are shared state: a setting made through
 * either configureScreen or applySettings shows up in later reads, and runTestingResets puts the
 * defaults back.
 */
#include <memory>

#include <gtest/gtest.h>

#include "foundation/Testing.h"
#include "testing/TestEnvironment.h"
#include "ui/Device.h"
#include "ui/ViewBadge.h"
#include "ui/VisualEffectView.h"

namespace {

class FacilitiesTest : public harness::TestEnvironment {};

TEST_F(FacilitiesTest, BadgeShowsNumbersTextAndDotsOnTheTopRightCorner) {
    auto button = ui::make<ui::View>(ui::Rect(10, 10, 40, 30));
    EXPECT_FALSE(hasVisibleBadge(*button));
    // Looking for a badge does not make one: the pointer stays null until the first show call.
    EXPECT_EQ(ui::existingBadge(*button), nullptr);

    struct Case {
        std::int64_t number;
        const char* text;
        bool visible;
    };
    // 99 is the last number shown as it is, and 100 turns into "99+". Zero and negative numbers
    // hide the badge and empty its text, but the view stays attached, so existingBadge still finds
    // it.
    for (const Case& c : {Case{3, "3", true}, Case{99, "99", true}, Case{100, "99+", true},
                          Case{0, "", false}, Case{-2, "", false}}) {
        SCOPED_TRACE(c.number);
        ui::showBadgeNumber(*button, c.number);
        auto badge = ui::existingBadge(*button);
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->text(), c.text);
        EXPECT_EQ(ui::hasVisibleBadge(*button), c.visible);
        EXPECT_EQ(badge->isHidden(), !c.visible);
    }

    ui::setBadgeColors(*button, gfx::Color::blue(), gfx::Color::black());
    ui::setBadgeOffset(*button, {-4, 6});
    ui::showBadgeDot(*button);
    auto badge = ui::existingBadge(*button);
    EXPECT_EQ(badge->kind(), ui::BadgeKind::Dot);
    // The badge is centred on the top right corner plus the offset: (40, 0) moved by (-4, 6) gives
    // (36, 6). Half of the 8-point dot is 4, so its origin is (32, 2), and a radius of 4 makes it
    // round.
    EXPECT_EQ(badge->frame(), ui::Rect(40 - 4 - 4, 6 - 4, 8, 8));
    EXPECT_EQ(badge->layer().cornerRadius, 4);
    EXPECT_EQ(badge->backgroundColor(), gfx::Color::blue());
    EXPECT_EQ(badge->textColor(), gfx::Color::black());
    EXPECT_EQ(badge->displayedText(), "");

    ui::showBadgeText(*button, "new");
    EXPECT_EQ(button->subviews().back(), badge) << "one badge view, kept in front";
    EXPECT_EQ(button->subviews().size(), 1u);
    EXPECT_GE(badge->frame().size.width, 16);
    // The width depends on the text, so the test checks the middle instead of the origin: 40 - 4 =
    // 36, as for the dot.
    EXPECT_DOUBLE_EQ(badge->frame().origin.x + badge->frame().size.width / 2, 36) << "centred on the corner";
    ui::clearBadge(*button);
    EXPECT_FALSE(ui::hasVisibleBadge(*button));
}

TEST_F(FacilitiesTest, BlurViewKeepsItsStyleAndAContentView) {
    auto shared =
        ui::make<ui::VisualEffectView>(ui::BlurEffect{ui::BlurEffectStyle::Dark}, ui::Rect(0, 0, 100, 50));
    auto& blur = *shared;
    ASSERT_TRUE(blur.effect());
    EXPECT_EQ(ui::toString(blur.effect()->style), "dark");
    EXPECT_EQ(blur.contentView()->frame(), ui::Rect(0, 0, 100, 50));
    EXPECT_EQ(blur.subviews(), std::vector<std::shared_ptr<ui::View>>{blur.contentView()});
    blur.setFrame(ui::Rect(0, 0, 200, 80));
    // The content view is compared after this layout pass, which brings it to the new bounds.
    blur.layoutIfNeeded();
    EXPECT_EQ(blur.contentView()->frame(), ui::Rect(0, 0, 200, 80));
    blur.setEffect(std::nullopt);
    EXPECT_FALSE(blur.effect());
}

TEST_F(FacilitiesTest, DeviceAndScreenComeFromSettings) {
    EXPECT_EQ(ui::Device::current().modelName(), "iPhone 6");
    EXPECT_EQ(ui::deviceModelForIdentifier("iPhone7,1"), ui::DeviceModel::iPhone6Plus);
    EXPECT_EQ(ui::deviceModelForIdentifier("iPhone 5s"), ui::DeviceModel::iPhone5S);
    EXPECT_EQ(ui::deviceModelForIdentifier("Nokia"), ui::DeviceModel::Unknown);

    struct Case {
        double width, height, scale;
    };
    // The width alone selects the height and the scale.
    for (const Case& c : {Case{320, 568, 2}, Case{375, 667, 2}, Case{414, 736, 3}}) {
        ASSERT_TRUE(ui::configureScreen(c.width).ok());
        EXPECT_EQ(ui::Screen::main().bounds, ui::Rect(0, 0, c.width, c.height));
        EXPECT_EQ(ui::Screen::main().scale, c.scale);
    }
    EXPECT_FALSE(ui::configureScreen(1024).ok());
    EXPECT_EQ(ui::Screen::main().bounds.size.width, 414) << "a refused width changes nothing";

    ASSERT_TRUE(
        ui::Device::current()
            .applySettings({{"deviceModel", "iPhone8,4"}, {"systemVersion", "10.2"}, {"screenWidth", 320}})
            .ok());
    EXPECT_EQ(ui::Device::current().modelName(), "iPhone SE");
    EXPECT_EQ(ui::Device::current().machine(), "iPhone8,4");
    EXPECT_EQ(ui::Device::current().systemVersion(), "10.2");
    EXPECT_EQ(ui::Screen::main().bounds.size.width, 320);
    ASSERT_TRUE(ui::Device::current().applySettings({{"deviceModel", "Phone X1"}}).ok());
    EXPECT_EQ(ui::Device::current().modelName(), "Phone X1") << "an unknown model keeps its own name";
    // Both calls must be refused: 500 is not a known screen width, and an array has no named
    // settings.
    EXPECT_FALSE(ui::Device::current().applySettings({{"screenWidth", 500}}).ok());
    EXPECT_FALSE(ui::Device::current().applySettings(json::Value::array()).ok());

    fnd::runTestingResets();  // what the next test starts from
    EXPECT_EQ(ui::Device::current().systemVersion(), "9.3");
    EXPECT_EQ(ui::Screen::main().bounds.size.width, 375);
}

}  // namespace
