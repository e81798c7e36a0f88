// Shows an image. What it shows is readable as the image itself, the bundle
// name it came from or the URL text a loader was asked for.
#pragma once

#include <string>

#include "graphics/Image.h"
#include "ui/View.h"

namespace ui {

// How a picture is drawn: as it is, or as a template (its shape filled with the
// view's tint colour). Automatic draws it as it is, except where a bar says otherwise.
enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}) : View(frame) { setUserInteractionEnabled(false); }
    explicit ImageView(gfx::ImagePtr image);
    std::string className() const override { return "ImageView"; }

    const gfx::ImagePtr& image() const { return image_; }
    // Also sets imageName() from the image (empty for images not from the bundle).
    void setImage(gfx::ImagePtr image);
    const gfx::ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::ImagePtr image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    const std::string& imageName() const { return imageName_; }
    // Shows the bundle image of that name (nothing when there is none; the name is kept).
    void setImageNamed(std::string name);
    // The address a web-image loader was asked to show here.
    const std::string& imageURL() const { return imageURL_; }
    void setImageURL(std::string url) { imageURL_ = std::move(url); }

    ImageRenderingMode renderingMode() const { return renderingMode_; }
    void setRenderingMode(ImageRenderingMode mode) { renderingMode_ = mode; }

    Size sizeThatFits(Size size) const override;

private:
    gfx::ImagePtr image_;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
    gfx::ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::string imageName_;
    std::string imageURL_;
};

}  // namespace ui
