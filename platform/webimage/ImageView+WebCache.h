// Showing web images in image views and buttons, as the platform's image-view
// category does. A memory-cache hit is shown before the call returns, without
// the placeholder; otherwise the placeholder (none clears the old image) shows
// until the image arrives. A newer call for the same view (for a button: the
// same state and kind of image) cancels the older one, so a reused cell never
// ends up with a previous row's picture. cancelCurrentImageLoad cancels all of
// a view's loads.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "webimage/WebImageManager.h"

namespace ui {

void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     const gfx::ImagePtr& placeholder = nullptr, WebImageCompletion completion = nullptr,
                     WebImageProgress progress = nullptr, WebImageOptions options = WebImageOptions::None);
void cancelCurrentImageLoad(const View& view);
// The load running for the view, if any.
[[nodiscard]] std::shared_ptr<WebImageOperation> currentImageLoad(const View& view);

// A button's image or background image for one state.
void setImageWithURL(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
                     const gfx::ImagePtr& placeholder = nullptr, WebImageCompletion completion = nullptr);
void setBackgroundImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                               ControlState state, const gfx::ImagePtr& placeholder = nullptr,
                               WebImageCompletion completion = nullptr);

}  // namespace ui
