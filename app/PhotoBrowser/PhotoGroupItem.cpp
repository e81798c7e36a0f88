/*
 * Reads from a thumbnail view what opening and closing need: its image, and whether aspect fill
 * cuts the picture's height.
 */
#include "PhotoBrowser/PhotoGroupItem.h"

#include "ui/ImageView.h"

gfx::ImagePtr PhotoGroupItem::thumbImage() const {
    auto image = std::dynamic_pointer_cast<ui::ImageView>(thumbView);
    return image ? image->image() : nullptr;
}

bool showsPartOfItsHeight(const ui::View* view) {
    const auto* image = dynamic_cast<const ui::ImageView*>(view);
    if (!image || !image->image() || image->contentMode() != ui::ContentMode::ScaleAspectFill) return false;
    const auto picture = image->image()->size();
    const auto box = image->bounds().size;
    // Negated tests reject NaN as well as zero, ahead of the divisions.
    if (!(picture.width > 0) || !(picture.height > 0) || !(box.width > 0) || !(box.height > 0)) return false;
    // Aspect fill cuts the picture's height when the picture is taller than the box.
    return picture.height / picture.width > box.height / box.width + 1e-9;
}

bool PhotoGroupItem::thumbClippedToTop() const {
    return thumbView && showsPartOfItsHeight(thumbView.get());
}
