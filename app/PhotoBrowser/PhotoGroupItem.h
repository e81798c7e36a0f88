// One photo handed to the photo browser: the view it opens from and closes back to, the
// thumbnail shown while it loads, and where the full photo comes from (a library asset of a
// record composed here, or the address of the server's large image). Main thread.
#pragma once

#include <memory>
#include <string>

#include "graphics/Image.h"
#include "ui/View.h"

class PhotoGroupItem {
public:
    std::shared_ptr<ui::View> thumbView;
    gfx::ImagePtr thumbImg;
    ui::Size thumbImageSize;
    std::string assetId;
    std::string largeImageURL;

    // What `thumbView` shows when it shows an image.
    gfx::ImagePtr thumbImage() const;
    // The thumbnail shows less than its picture's full height (cut at the top or bottom).
    bool thumbClippedToTop() const;
};
using PhotoGroupItemPtr = std::shared_ptr<PhotoGroupItem>;

// Whether a view shows less than the full height of its picture: an image view whose
// picture is cut by aspect fill (the platform's contents rectangle below 1.0 high).
bool showsPartOfItsHeight(const ui::View* view);
