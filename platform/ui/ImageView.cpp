/*
 * Keeps a picture and its name in step: either setter replaces both, then asks for a redraw.
 */
#include "ui/ImageView.h"

namespace ui {

// The base reads the size before the body moves the pointer away; null gives an empty frame.
ImageView::ImageView(gfx::ImagePtr image) : View(Rect(Point{}, image ? image->size() : Size{})) {
    setUserInteractionEnabled(false);
    setImage(std::move(image));
}

void ImageView::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    imageName_ = image_ ? image_->name() : std::string();
    setNeedsDisplay();
}

void ImageView::setImageNamed(std::string name) {
    image_ = gfx::Image::named(name);
    imageName_ = std::move(name);
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size size) const {
    return image_ ? image_->size() : size;
}

}  // namespace ui
