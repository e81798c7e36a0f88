// The day tile of a child page's date column as it is drawn, at the three phone widths: the
// tile's body and inner frame are read from the pixels of the cover drawn without its texts,
// and each label's ink from the pixels its text changes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../../platform/render/PixelProbe.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Feed.h"
#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "foundation/DateFormatter.h"
#include "foundation/Testing.h"
#include "render/Renderer.h"
#include "testing/TestEnvironment.h"
#include "ui/Screen.h"

namespace {

using Surface = std::shared_ptr<cairo_surface_t>;
constexpr double kScale = 2.0;  // device pixels per point, the renderer's default
constexpr double kPixel = 1 / kScale;

// A box in points; empty until a pixel is added.
struct Box {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    bool empty() const { return maxX < minX; }
    double midX() const { return (minX + maxX) / 2; }
    double midY() const { return (minY + maxY) / 2; }
    void add(double x, double y) {
        minX = std::min(minX, x), minY = std::min(minY, y);
        maxX = std::max(maxX, x + kPixel), maxY = std::max(maxY, y + kPixel);
    }
    bool inside(const Box& outer) const {
        return minX >= outer.minX && maxX <= outer.maxX && minY >= outer.minY && maxY <= outer.maxY;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "x " << b.minX << ".." << b.maxX << ", y " << b.minY << ".." << b.maxY;
}

int difference(probe::Rgba a, probe::Rgba b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Where a text drew over the art: the pixels of `cover` (points, in the surfaces) in which
// `drawn` differs from `art` by more than an anti-aliased fringe, in the cover's coordinates.
Box inkOver(const Surface& drawn, const Surface& art, const gfx::Rect& cover) {
    Box ink;
    for (double y = cover.minY(); y < cover.maxY(); y += kPixel)
        for (double x = cover.minX(); x < cover.maxX(); x += kPixel)
            if (difference(probe::pixelAt(drawn.get(), x, y), probe::pixelAt(art.get(), x, y)) > 120)
                ink.add(x - cover.minX(), y - cover.minY());
    return ink;
}

// The tile as its art draws it, read from the cover drawn without texts: the body is the run
// of the tile's blue along the cover's middle row and then along the column through the
// middle of that run (so a pointer or a corner beside the body is not counted); the inner
// frame's inside is what lies between the first lighter strokes met going out from the
// body's centre.
struct Tile {
    Box body, innerFrame;
};

Tile readTile(const Surface& art, const gfx::Rect& cover) {
    auto at = [&](double x, double y) {
        return probe::pixelAt(art.get(), cover.minX() + x, cover.minY() + y);
    };
    auto blue = [](probe::Rgba p) { return p.b - p.r > 75; };
    const double w = cover.size.width, h = cover.size.height;
    Tile tile;
    const double row = std::floor(h / 2);
    for (double x = 0; x < w; x += kPixel)
        if (blue(at(x, row))) tile.body.add(x, row);
    const double column = std::floor(tile.body.midX());
    for (double y = 0; y < h; y += kPixel)
        if (blue(at(column, y))) tile.body.add(column, y);
    if (tile.body.empty()) return tile;

    const double cx = std::floor(tile.body.midX()), cy = std::floor(tile.body.midY());
    const int fill = at(cx, cy).r;
    auto stroke = [&](double x, double y) { return at(x, y).r > fill + 25; };
    double left = cx, right = cx, top = cy, bottom = cy;
    while (left > tile.body.minX && !stroke(left - kPixel, cy)) left -= kPixel;
    while (right + kPixel < tile.body.maxX && !stroke(right + kPixel, cy)) right += kPixel;
    while (top > tile.body.minY && !stroke(cx, top - kPixel)) top -= kPixel;
    while (bottom + kPixel < tile.body.maxY && !stroke(cx, bottom + kPixel)) bottom += kPixel;
    tile.innerFrame = {left, top, right + kPixel, bottom + kPixel};
    return tile;
}

class DayTileLooksTest : public harness::TestEnvironment, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        // The resets first: the bundle and the screen are set after them.
        fnd::runTestingResets();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        ui::Screen::main().bounds.size.width = GetParam();
    }
    void TearDown() override {
        ui::Screen::main().bounds.size.width = 375;
        fnd::runTestingResets();
        harness::TestEnvironment::TearDown();
    }

    // The first row of a child's page for a record of `date`, laid out at the screen's width.
    std::shared_ptr<BabyHomeCellNode> rowFor(const std::string& date) {
        auto share = std::make_shared<Share>();
        share->setShareId(77);
        share->setStatus(2);
        share->setTitle("记录");
        share->setDate(date);
        share->setBabyAge("1岁2个月");
        share->setLunar("冬月十一");
        auto entry = std::make_shared<Feed>();
        entry->setShare(share);
        auto row = ui::make<BabyHomeCellNode>();
        row->setRowFirst(true);
        row->setFeed(entry);
        row->layoutToFit({{GetParam(), 0}, {GetParam(), nodes::kInfinity}});
        return row;
    }
    // The row's date column drawn with the day and year texts given.
    Surface draw(BabyHomeCellNode& row, const gfx::AttributedString& day, const gfx::AttributedString& year) {
        auto column = row.dateNode();
        column->dayText()->setAttributedText(day);
        column->yearText()->setAttributedText(year);
        row.layoutToFit({{GetParam(), 0}, {GetParam(), nodes::kInfinity}});
        auto surface = render::renderToSurface(*column->view());
        EXPECT_TRUE(surface.ok());
        return surface.ok() ? *surface : nullptr;
    }
};

}  // namespace

// Every day label stands in one place, centred on the tile's body: "今天" and "昨天" alone, and
// a dated day's two-digit day the same way, with its year and month on a second line under it,
// centred across the body and inside the inner frame. (The two lines' frames are fixed, so the
// pair taken together cannot be centred where a single line is; the day is what the tile is
// read by.)
TEST_P(DayTileLooksTest, EachDayLabelIsCentredOnTheTileAndTheYearLineStaysInItsInnerFrame) {
    const fnd::DateFormatter dayFormat("yyyy-MM-dd");
    const auto now = fnd::Date::now();
    const struct {
        std::string date, day, year;
    } cases[] = {
        {dayFormat.format(now), "今天", ""},
        {dayFormat.format(now.addingTimeInterval(-86400)), "昨天", ""},
        {"2025-12-30", "30", "2025.12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        auto row = rowFor(c.date);
        auto column = row->dateNode();
        const auto dayText = column->dayText()->attributedText();
        const auto yearText = column->yearText()->attributedText();
        ASSERT_EQ(dayText.string(), c.day);
        ASSERT_EQ(yearText.string(), c.year);

        const auto art = draw(*row, {}, {});
        const auto dayOnly = draw(*row, dayText, {});
        const auto whole = draw(*row, dayText, yearText);
        ASSERT_TRUE(art && dayOnly && whole);
        const auto cover = column->dateImageBack()->frame();
        const Tile tile = readTile(art, cover);
        ASSERT_FALSE(tile.body.empty()) << "no tile drawn";
        const Box day = inkOver(dayOnly, art, cover);
        ASSERT_FALSE(day.empty()) << "no day label drawn";
        EXPECT_NEAR(day.midX(), tile.body.midX(), 1) << "day ink " << day << ", body " << tile.body;
        EXPECT_NEAR(day.midY(), tile.body.midY(), 1) << "day ink " << day << ", body " << tile.body;
        EXPECT_TRUE(day.inside(tile.innerFrame)) << "day ink " << day << ", inner frame " << tile.innerFrame;

        if (c.year.empty()) {
            EXPECT_TRUE(inkOver(whole, dayOnly, cover).empty()) << "an empty year line draws nothing";
            continue;
        }
        const Box year = inkOver(whole, dayOnly, cover);
        ASSERT_FALSE(year.empty()) << "no year line drawn";
        EXPECT_GT(year.minY, day.maxY) << "the year line under the day";
        EXPECT_NEAR(year.midX(), tile.body.midX(), 1) << "year ink " << year << ", body " << tile.body;
        EXPECT_TRUE(year.inside(tile.innerFrame))
            << "year ink " << year << ", inner frame " << tile.innerFrame;
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneWidths, DayTileLooksTest, ::testing::Values(320.0, 375.0, 414.0));
