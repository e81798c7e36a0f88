// The image-crop screen: the picture in a zoomable scroll view behind a square
// crop frame as wide as the screen (centred vertically). The member pans and
// zooms (never below the scale that fills the square, so the square is always
// covered); outside the square the picture is dimmed. "选取" (choose) hands the
// part of the picture inside the square to onCrop as a new upright image, "取消"
// (cancel) calls onCancel. Callbacks get the screen; the
// caller dismisses it. Pushed on a navigation stack, it hides the bar while it shows
// (its own buttons are the way out) and gives it back as it leaves. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/Result.h"
#include "graphics/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

namespace ui {

class ImageCropViewController : public ViewController, public ScrollViewDelegate {
public:
    static constexpr double kMaximumZoomFactor = 4;  // over the filling scale
    static constexpr double kMaskAlpha = 0.6;        // black over the picture outside the square
    static constexpr double kButtonFontSize = 17;

    explicit ImageCropViewController(gfx::ImagePtr image);
    std::string className() const override { return "ImageCropViewController"; }

    const gfx::ImagePtr& originalImage() const { return image_; }
    // The parts of the screen (the view loads when needed).
    std::shared_ptr<ScrollView> scrollView();
    std::shared_ptr<ImageView> imageView();
    std::shared_ptr<Button> cancelButton();
    std::shared_ptr<Button> chooseButton();

    // The crop square in the screen view's coordinates.
    Rect cropRect();
    // What lies inside the square, in the upright picture's pixels (clamped to it).
    Rect imageCropRect();
    [[nodiscard]] fnd::Result<gfx::ImagePtr> croppedImage();

    std::function<void(ImageCropViewController&)> onCancel;
    std::function<void(ImageCropViewController&, const gfx::ImagePtr& cropped, const Rect& pixelRect)> onCrop;
    // What the buttons do. crop() reports an image that cannot be cut (and calls no callback).
    void cancel();
    [[nodiscard]] fnd::Status crop();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::shared_ptr<View> viewForZooming(ScrollView& scrollView) override;

private:
    void addMask();
    void resetZoom();

    gfx::ImagePtr image_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<Button> choose_;
    // Whether this screen hid its navigation bar (and so owes it back).
    bool hidBar_ = false;
};

}  // namespace ui
