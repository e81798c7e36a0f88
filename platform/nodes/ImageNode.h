// Nodes that show an image: ImageNode (an image, its content mode, resizable
// images drawn with their caps, an image-modification hook run on each new
// image) and NetworkImageNode (an image fetched from a URL through the
// injectable ImageLoading service, a default image until it arrives and a
// placeholder colour while there is none). A network image node whose view is
// let go (its row went far from the screen), or that is told to release its
// contents while it has none, lets its fetched image go too, keeping its size,
// and asks the loader again once its view is made: the loader's caches, not
// the nodes, hold the pictures of rows out of sight.
// Image nodes take no touches until user interaction is enabled or an action
// is added. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Result.h"
#include "graphics/Image.h"
#include "nodes/ControlNode.h"
#include "ui/View.h"

namespace nodes {

// The grey shown where an image has not arrived yet.
inline const Color kDefaultPlaceholderColor = Color::rgba(0.9, 0.9, 0.9, 1);

class ImageNode : public ControlNode {
public:
    using ImageModification = std::function<gfx::ImagePtr(const gfx::ImagePtr& image)>;

    ImageNode();
    static std::shared_ptr<ImageNode> make() { return ui::make<ImageNode>(); }
    std::string className() const override { return "ImageNode"; }

    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    // What is drawn: the image after the modification hook.
    const gfx::ImagePtr& displayedImage() const { return displayed_; }
    // Runs on every image set from now on (and once on the current one).
    void setImageModificationBlock(ImageModification block);
    ui::ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ui::ContentMode mode);

    // The image's size in points (none: zero; a let-go image's while its stand-in shows).
    Size calculateSizeThatFits(Size constrainedSize) override;

protected:
    // Shows `standIn` in place of the image without measuring anew: the node keeps the image's
    // size until the next setImage.
    void releaseImage(gfx::ImagePtr standIn);
    void addContentViews(ui::View& view) override;
    void didUnload() override {
        ControlNode::didUnload();
        imageView_.reset();
    }
    void applyToView(ui::View& view) override;
    std::size_t contentViewCount() const override { return 1; }
    // The colour behind the content while no image is shown (network images).
    virtual std::optional<Color> emptyColor() const { return std::nullopt; }

private:
    Size measuredSize() const;

    gfx::ImagePtr image_;
    gfx::ImagePtr displayed_;
    std::optional<Size> releasedSize_;  // the let-go image's, while a stand-in shows
    ImageModification modification_;
    ui::ContentMode contentMode_ = ui::ContentMode::ScaleToFill;
    std::shared_ptr<ui::View> imageView_;
};

// Fetches images by URL for network image nodes. The web-image loader of the
// UI facilities implements this; until one is installed nothing is loaded.
class ImageLoading {
public:
    using Token = std::uint64_t;
    using Completion = std::function<void(fnd::Result<gfx::ImagePtr> image)>;

    virtual ~ImageLoading() = default;
    // Starts a load; `completion` runs at most once, on the main queue. 0: nothing started.
    virtual Token loadImage(const std::string& url, Completion completion) = 0;
    // After cancel the completion does not run.
    virtual void cancel(Token /*token*/) {}

    static std::shared_ptr<ImageLoading> shared();
    // Null restores the default, which loads nothing.
    static void setShared(std::shared_ptr<ImageLoading> loader);
};

class NetworkImageNode : public ImageNode {
public:
    NetworkImageNode() = default;
    ~NetworkImageNode() override;
    static std::shared_ptr<NetworkImageNode> make() { return ui::make<NetworkImageNode>(); }
    std::string className() const override { return "NetworkImageNode"; }

    const std::string& url() const { return url_; }
    // Cancels the previous load and starts one for an http or https address
    // (others, and "", load nothing). The default image shows until the new one arrives.
    void setURL(std::string url);
    const gfx::ImagePtr& defaultImage() const { return defaultImage_; }
    void setDefaultImage(gfx::ImagePtr image);
    const std::optional<Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> color);
    // Null: the shared loader.
    void setImageLoader(std::shared_ptr<ImageLoading> loader) { loader_ = std::move(loader); }
    bool isLoading() const { return token_ != 0; }

    std::function<void(NetworkImageNode&, const gfx::ImagePtr&)> onImageLoaded;
    std::function<void(NetworkImageNode&, const fnd::Error&)> onLoadFailed;

protected:
    std::optional<Color> emptyColor() const override { return placeholderColor_; }
    void didLoad() override;
    void didUnload() override;
    void didReleaseContents() override { letImageGo(); }

private:
    void letImageGo();
    std::shared_ptr<ImageLoading> loader() const { return loader_ ? loader_ : ImageLoading::shared(); }
    void cancelLoad();
    void startLoad();

    std::string url_;
    gfx::ImagePtr defaultImage_;
    bool loaded_ = false;
    std::optional<Color> placeholderColor_ = kDefaultPlaceholderColor;
    std::shared_ptr<ImageLoading> loader_;
    std::shared_ptr<ImageLoading> activeLoader_;
    ImageLoading::Token token_ = 0;
    bool loadWhenShown_ = false;  // the image was let go (or its load stopped) with the view
    std::uint64_t generation_ = 0;
    std::uint64_t completedGeneration_ = 0;
};

}  // namespace nodes
