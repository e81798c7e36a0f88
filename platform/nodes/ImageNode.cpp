/*
 * Draws an image through a content view and, for network images, handles loads that may answer
 * late, at once or not at all. The image set is kept apart from the one drawn, which has passed
 * through the modification hook. A network node moves between loading, loaded and waiting for a
 * view: setURL() and didLoad() start loads, while losing the view or releasing contents leads to
 * waiting. Starting a load takes a new generation number, and an answer with an older number is
 * dropped.
 */
#include "nodes/ImageNode.h"

#include <mutex>

#include "log/Log.h"
#include "ui/ImageView.h"

namespace nodes {

namespace {

class NoImageLoading final : public ImageLoading {
public:
    // Token 0 without an answer makes startLoad() treat the node as not loading.
    Token loadImage(const std::string&, Completion) override { return 0; }
};

std::mutex& loaderMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<ImageLoading>& sharedLoader() {
    static auto* loader = new std::shared_ptr<ImageLoading>(std::make_shared<NoImageLoading>());
    return *loader;
}

bool loadableURL(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

// --- ImageNode ---------------------------------------------------------------

ImageNode::ImageNode() {
    setUserInteractionEnabled(false);
}

Size ImageNode::measuredSize() const {
    if (releasedSize_) return *releasedSize_;
    return image_ ? image_->size() : Size{};
}

void ImageNode::setImage(gfx::ImagePtr image) {
    const Size before = measuredSize();
    image_ = std::move(image);
    releasedSize_.reset();
    displayed_ = image_ && modification_ ? modification_(image_) : image_;
    const Size after = measuredSize();
    // Only a leaf without a preferred size is measured from its image.
    if (before != after) setNeedsLayout();
    refreshView();
}

void ImageNode::setImageModificationBlock(ImageModification block) {
    modification_ = std::move(block);
    // The size comes from image_, not from the drawn image, so a new hook asks for no layout.
    displayed_ = image_ && modification_ ? modification_(image_) : image_;
    refreshView();
}

void ImageNode::setContentMode(ui::ContentMode mode) {
    contentMode_ = mode;
    refreshView();
}

void ImageNode::releaseImage(gfx::ImagePtr standIn) {
    const Size kept = measuredSize();
    image_ = std::move(standIn);
    displayed_ = image_ && modification_ ? modification_(image_) : image_;
    releasedSize_ = kept;
    refreshView();
}

Size ImageNode::calculateSizeThatFits(Size) {
    return measuredSize();
}

void ImageNode::addContentViews(ui::View& view) {
    auto iv = ui::make<ui::ImageView>();
    iv->setUserInteractionEnabled(false);
    imageView_ = iv;
    // At the bottom, below the subnodes' views, as the contentViewCount() of 1 tells
    // viewIndexFor().
    view.insertSubview(iv, 0);
}

void ImageNode::applyToView(ui::View& view) {
    ControlNode::applyToView(view);
    auto* iv = dynamic_cast<ui::ImageView*>(imageView_.get());
    if (!iv) return;
    iv->setFrame(bounds());
    iv->setContentMode(contentMode_);
    iv->setClipsToBounds(clipsToBounds());
    iv->layer().cornerRadius = cornerRadius();
    iv->setImage(displayed_);
    iv->setBackgroundColor(displayed_ ? std::nullopt : emptyColor());
}

// --- ImageLoading ------------------------------------------------------------

std::shared_ptr<ImageLoading> ImageLoading::shared() {
    std::lock_guard lock(loaderMutex());
    return sharedLoader();
}

void ImageLoading::setShared(std::shared_ptr<ImageLoading> loader) {
    std::lock_guard lock(loaderMutex());
    sharedLoader() = loader ? std::move(loader) : std::make_shared<NoImageLoading>();
}

// --- NetworkImageNode --------------------------------------------------------

NetworkImageNode::~NetworkImageNode() {
    cancelLoad();
}

void NetworkImageNode::cancelLoad() {
    // The cancel goes to the loader that gave the token; setImageLoader() or setShared() may have
    // put another in place since.
    if (token_ != 0 && activeLoader_) activeLoader_->cancel(token_);
    token_ = 0;
    activeLoader_.reset();
}

void NetworkImageNode::setURL(std::string url) {
    // After a failed load none of the three holds, so setting the same address again retries.
    if (url == url_ && (loaded_ || token_ != 0 || loadWhenShown_)) return;
    cancelLoad();
    url_ = std::move(url);
    loaded_ = false;
    loadWhenShown_ = false;
    setImage(defaultImage_);
    if (!loadableURL(url_)) {
        // Makes a late answer for the former address stale; for a loadable one startLoad() does
        // this.
        ++generation_;
        if (!url_.empty()) VLOG_DEBUG("image node: not loading a non-web address");
        return;
    }
    startLoad();
}

// The view went with a row far from the screen: so do the fetched image and a load on its way.
// The loader's memory cache may keep the picture; the node keeps only its address and size.
void NetworkImageNode::didUnload() {
    ImageNode::didUnload();
    letImageGo();
}

void NetworkImageNode::letImageGo() {
    // After a failure there is nothing to let go, and the node does not try again by itself when
    // shown.
    if (!loadableURL(url_) || (!loaded_ && token_ == 0)) return;
    cancelLoad();
    ++generation_;
    if (loaded_) {
        loaded_ = false;
        releaseImage(defaultImage_);
    }
    loadWhenShown_ = true;
}

// Shown again: the default image stands in until the loader answers (at once from memory, else
// decoded from the disk cache off the main thread).
void NetworkImageNode::didLoad() {
    ImageNode::didLoad();
    if (!loadWhenShown_) return;
    loadWhenShown_ = false;
    startLoad();
}

void NetworkImageNode::startLoad() {
    const std::uint64_t generation = ++generation_;
    activeLoader_ = loader();
    auto weak = weakFrom(this);
    token_ = activeLoader_->loadImage(url_, [weak, generation](fnd::Result<gfx::ImagePtr> result) {
        auto self = weak.lock();
        // A later address wins over an answer for an earlier one.
        if (!self || self->generation_ != generation) return;
        // Cleared before the hooks run, so isLoading() is already false in them.
        self->token_ = 0;
        self->completedGeneration_ = generation;
        self->activeLoader_.reset();
        if (!result.ok()) {
            if (self->onLoadFailed) self->onLoadFailed(*self, result.error());
            return;
        }
        self->loaded_ = true;
        self->setImage(*result);
        if (self->onImageLoaded) self->onImageLoaded(*self, self->image());
    });
    // A loader may answer before it returns.
    if (token_ == 0 || completedGeneration_ == generation) {
        // If generation 3 is answered inside loadImage(), the callback clears token_, but the
        // returned token, say 7, is then stored over it. completedGeneration_ being 3 shows that
        // the load is over, and token_ goes back to 0.
        token_ = 0;
        activeLoader_.reset();
    }
}

void NetworkImageNode::setDefaultImage(gfx::ImagePtr image) {
    defaultImage_ = std::move(image);
    if (loadWhenShown_) {
        // setImage() would drop the kept size and could cause a new layout while the node waits.
        releaseImage(defaultImage_);
    } else if (!loaded_) {
        setImage(defaultImage_);
    }
}

void NetworkImageNode::setPlaceholderColor(std::optional<Color> color) {
    placeholderColor_ = color;
    refreshView();
}

}  // namespace nodes
