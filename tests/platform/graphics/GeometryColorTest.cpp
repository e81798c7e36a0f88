/*
 * Checks affine transforms and rectangles with small hand-worked figures, then hex colour text
 * through both the parser that reports failure and the one that falls back to a clear colour.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace {

using gfx::AffineTransform;
using gfx::Color;
using gfx::Point;
using gfx::Rect;

void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(Geometry, TransformsComposeInThePlatformsOrder) {
    // translate then scale: the scale applies first to a point (row-vector convention).
    AffineTransform t = AffineTransform::makeTranslation(10, 0).scaled(2, 2);
    // (1, 1) doubles to (2, 2), then moves 10 right to (12, 2); the other order would give 22.
    expectNear(t.apply(Point{1, 1}), {12, 2});
    AffineTransform r = AffineTransform::makeRotation(std::numbers::pi / 2);
    expectNear(r.apply(Point{1, 0}), {0, 1});
    auto inv = t.concat(r).inverted();
    ASSERT_TRUE(inv);
    expectNear(inv->apply(t.concat(r).apply(Point{3, -4})), {3, -4});
    // A zero x scale flattens the plane onto a line, so no inverse exists.
    EXPECT_FALSE(AffineTransform::makeScale(0, 1).inverted());
    Rect box = r.apply(Rect(0, 0, 20, 10));
    EXPECT_NEAR(box.width(), 10, 1e-9);
    EXPECT_NEAR(box.height(), 20, 1e-9);
}

TEST(Geometry, RectContainmentIsHalfOpenAndIntersectionsClip) {
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_FALSE(r.contains(Point{10, 5}));
    EXPECT_EQ(r.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(r.intersection(Rect(20, 20, 1, 1)).isEmpty());
    // Insets run top, left, bottom, right: x 2, y 1, width 10 - 2 - 4 = 4, height 10 - 1 - 3 = 6.
    EXPECT_EQ(r.inset({1, 2, 3, 4}), Rect(2, 1, 4, 6));
}

TEST(Color, ParsesHexTextAndRejectsGarbage) {
    struct Case {
        const char* text;
        double alpha;
        const char* hex;
    } cases[] = {{"FBBD00", 1, "FBBD00"}, {"#d9d9d9", 1, "D9D9D9"},    {"0x1c779a", 1, "1C779A"},
                 {"fff", 1, "FFFFFF"},    {"FFFFFF80", 1, "FFFFFF80"}, {"000000", 0.5, "00000080"}};
    // Alpha is written only when not opaque: 0.5 * 255 = 127.5 comes out as 80 hex.
    for (const auto& c : cases) {
        auto parsed = Color::tryFromHex(c.text, c.alpha);
        ASSERT_TRUE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed->hexString(), c.hex) << c.text;
    }
    for (const char* bad : {"", "12345", "GGGGGG", "#12", "1234567890"}) {
        EXPECT_FALSE(Color::tryFromHex(bad).ok()) << bad;
        EXPECT_EQ(Color::fromHex(bad), Color::clear()) << bad;
    }
}

}  // namespace
