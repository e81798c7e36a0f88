/*
 * Checks the square crop screen against a small picture whose colours reveal which pixels were
 * taken. The screen fills a square with the image, the scroll view's zoom and offset choose a
 * region, and that region is turned back into image pixels for the crop. Results arrive through
 * onCrop and onCancel, or directly from croppedImage. The last test covers how the screen hides
 * and restores the navigation bar.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/ImageCropViewController.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// 200 x 100 pixels: the left half red, the right half blue, the bottom row green.
gfx::ImagePtr twoColourImage(double scale = 1) {
    const int w = 200, h = 100;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows run from the top, four bytes to a pixel: the first blue pixel, (100, 0), starts
            // at byte 400.
            auto* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
            // The bottom row overrides both halves, so a crop that reaches the lower edge can be
            // told from one that stops short.
            bool bottom = y == h - 1;
            p[0] = !bottom && x < 100 ? 255 : 0;
            p[1] = bottom ? 255 : 0;
            p[2] = !bottom && x >= 100 ? 255 : 0;
            p[3] = 255;
        }
    }
    // The scale changes the size in points, not the pixels: at 2 the same 200 x 100 pixels measure
    // 100 x 50 points.
    auto image = gfx::Image::fromRgba(w, h, rgba, scale);
    EXPECT_TRUE(image.ok());
    return image.value();
}

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// Takes pixel coordinates, not points, and leaves out alpha. x and y must lie inside the image, as
// the index is used unchecked.
Pixel pixelAt(const gfx::Image& image, int x, int y) {
    auto px = image.rgbaPixels();
    EXPECT_TRUE(px.ok());
    const auto* p = &px.value()[static_cast<std::size_t>((y * image.pixelWidth() + x) * 4)];
    return {p[0], p[1], p[2]};
}

class ImageCropViewControllerTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>(ui::Rect(0, 0, 375, 667));
        screen = std::make_shared<ui::ImageCropViewController>(twoColourImage());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        // The driver is bound to the window, so it can only be made once the window exists.
        driver = harness::UiDriver(window);
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ImageCropViewController> screen;
    harness::UiDriver driver;
};

TEST_F(ImageCropViewControllerTest, StartsCentredAndFillingTheSquare) {
    // The square is as wide as the window and centred in its height: (667 - 375) / 2 = 146 from
    // the top.
    EXPECT_EQ(screen->cropRect(), ui::Rect(0, (667 - 375) / 2.0, 375, 375));
    auto scroll = screen->scrollView();
    // 375 / 100 = 3.75, which makes the width 200 x 3.75 = 750, twice the square.
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3.75) << "the short side fills the square";
    EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), 3.75);
    // Drawn at that scale: the picture covers the square (and no more than its scaled size).
    EXPECT_EQ(screen->imageView()->frame(), ui::Rect(0, 0, 750, 375));
    EXPECT_EQ(scroll->contentSize(), (ui::Size{750, 375}));
    EXPECT_EQ(screen->cancelButton()->currentTitle(), "取消");
    EXPECT_EQ(screen->chooseButton()->currentTitle(), "选取");

    gfx::ImagePtr got;
    ui::Rect gotRect;
    screen->onCrop = [&](ui::ImageCropViewController&, const gfx::ImagePtr& image, const ui::Rect& rect) {
        got = image;
        gotRect = rect;
    };
    ASSERT_TRUE(driver.tap(screen->chooseButton()).ok());
    ASSERT_TRUE(got);
    // Centred, the content is shifted by (750 - 375) / 2 = 187.5 points, and 187.5 / 3.75 = 50
    // pixels. The side is 375 / 3.75 = 100.
    EXPECT_EQ(gotRect, ui::Rect(50, 0, 100, 100));
    EXPECT_EQ(got->pixelWidth(), 100);
    EXPECT_EQ(got->pixelHeight(), 100);
    EXPECT_EQ(pixelAt(*got, 0, 0), (Pixel{255, 0, 0}));
    // Crop column 49 is image column 99, the last red one, and column 50 is the first blue one. An
    // error of a single pixel in the offset would show here.
    EXPECT_EQ(pixelAt(*got, 49, 50), (Pixel{255, 0, 0}));
    EXPECT_EQ(pixelAt(*got, 50, 50), (Pixel{0, 0, 255}));
    EXPECT_EQ(pixelAt(*got, 99, 99), (Pixel{0, 255, 0}));
}

TEST_F(ImageCropViewControllerTest, PanAndZoomChooseTheRegion) {
    auto scroll = screen->scrollView();
    // zoomOverFill multiplies the filling scale of 3.75, offset is in scaled points, and pixels is
    // the region expected in the image.
    struct Case {
        double zoomOverFill;
        ui::Point offset;
        ui::Rect pixels;
        Pixel topLeft;
    };
    // In the last case the scale is 7.5 and the content 1500 x 750, so (1125, 375) is the far
    // corner. Divided by 7.5 that gives (150, 50), with a side of 375 / 7.5 = 50.
    const Case cases[] = {
        {1, {0, 0}, {0, 0, 100, 100}, {255, 0, 0}},
        {1, {375, 0}, {100, 0, 100, 100}, {0, 0, 255}},
        {2, {0, 0}, {0, 0, 50, 50}, {255, 0, 0}},
        {2, {1125, 375}, {150, 50, 50, 50}, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        // The zoom comes first because it sets the content size: an offset of 1125 fits only the
        // doubled picture.
        scroll->setZoomScale(3.75 * c.zoomOverFill);
        scroll->setContentOffset(c.offset);
        auto rect = screen->imageCropRect();
        EXPECT_EQ(rect, c.pixels) << c.zoomOverFill << " " << c.offset.x;
        auto cropped = screen->croppedImage();
        ASSERT_TRUE(cropped.ok());
        EXPECT_EQ(cropped.value()->pixelWidth(), static_cast<int>(c.pixels.width()));
        EXPECT_EQ(pixelAt(*cropped.value(), 0, 0), c.topLeft);
    }
    scroll->setZoomScale(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3.75) << "never below the filling scale";
}

TEST_F(ImageCropViewControllerTest, CropsInPixelsForADoubleScaleImage) {
    auto sharp = std::make_shared<ui::ImageCropViewController>(twoColourImage(2));
    window->setRootViewController(sharp);
    EXPECT_DOUBLE_EQ(sharp->scrollView()->zoomScale(), 7.5) << "100 x 50 points";
    // The square shows 50 of the 100 points across, starting at 25. Times the scale of 2, that is
    // 100 pixels starting at 50.
    EXPECT_EQ(sharp->imageCropRect(), ui::Rect(50, 0, 100, 100));
    auto cropped = sharp->croppedImage();
    ASSERT_TRUE(cropped.ok());
    EXPECT_EQ(cropped.value()->pixelWidth(), 100);
    EXPECT_EQ(pixelAt(*cropped.value(), 50, 0), (Pixel{0, 0, 255}));
}

TEST_F(ImageCropViewControllerTest, CancelCallsBackWithoutCropping) {
    int cancels = 0, crops = 0;
    screen->onCancel = [&](ui::ImageCropViewController&) { ++cancels; };
    screen->onCrop = [&](ui::ImageCropViewController&, const gfx::ImagePtr&, const ui::Rect&) { ++crops; };
    ASSERT_TRUE(driver.tap(screen->cancelButton()).ok());
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(crops, 0);

    // Without an image crop() reports an error, and onCrop must stay silent. The copied callback
    // still counts into the same variable.
    auto empty = std::make_shared<ui::ImageCropViewController>(nullptr);
    empty->onCrop = screen->onCrop;
    auto status = empty->crop();
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain, "ui.imageCrop");
    EXPECT_EQ(crops, 0);
}

// Pushed on a stack (as the picker pushes it) the screen shows no bar over its own buttons,
// and the page it came from gets its bar back when the crop is cancelled.
TEST_F(ImageCropViewControllerTest, HidesTheNavigationBarWhileItShows) {
    auto grid = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(grid);
    window->setRootViewController(nav);
    ASSERT_FALSE(nav->isNavigationBarHidden());

    auto crop = std::make_shared<ui::ImageCropViewController>(twoColourImage());
    nav->pushViewController(crop, true);
    // Lets the animated push finish before the bar is checked.
    advance(1);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    nav->popViewController(true);
    advance(1);
    EXPECT_FALSE(nav->isNavigationBarHidden());

    // A stack whose bar was hidden already keeps it hidden after the crop screen.
    nav->setNavigationBarHidden(true, false);
    nav->pushViewController(std::make_shared<ui::ImageCropViewController>(twoColourImage()), false);
    nav->popViewController(false);
    // The screen puts back the state it found. Showing the bar on every exit would pass the check
    // above and fail this one.
    EXPECT_TRUE(nav->isNavigationBarHidden());
}

}  // namespace
