#include <unordered_map>

#include "webimage/ImageView+WebCache.h"

namespace ui {

namespace {

// The load per view. Keyed by address and checked against the weak pointer,
// so a new view at a freed view's address never inherits its load.
struct Slot {
    std::weak_ptr<const View> view;
    std::shared_ptr<WebImageOperation> op;
};
std::unordered_map<const View*, Slot>& loads() {
    static auto* map = new std::unordered_map<const View*, Slot>;
    return *map;
}

void forget(const View& view) {
    auto& map = loads();
    for (auto it = map.begin(); it != map.end();) {
        it = it->second.view.expired() ? map.erase(it) : std::next(it);
    }
    map.erase(&view);
}

// Sets what the view shows for one load: `apply` runs with the placeholder at
// once (unless the memory cache answered) and with the image when it arrives.
void load(const std::shared_ptr<View>& view, const std::string& url, const gfx::ImagePtr& placeholder,
          WebImageCompletion completion, WebImageProgress progress, WebImageOptions options,
          const std::function<void(View&, const gfx::ImagePtr&)>& apply,
          const std::function<std::string(View&)>& currentURL) {
    if (!view) return;
    cancelCurrentImageLoad(*view);
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<View> weak = view;
    auto op = WebImageManager::shared()->loadImage(
        url, options, std::move(progress),
        [weak, url, apply, currentURL, placeholder, completion = std::move(completion),
         answered](const WebImageResult& result) {
            *answered = true;
            auto v = weak.lock();
            if (v && currentURL(*v) == url) {
                // A failure keeps (or, when refused at once, puts up) the placeholder.
                apply(*v, result.image ? result.image : placeholder);
                loads().erase(v.get());
            }
            if (completion) completion(result);
        });
    if (!*answered) {
        apply(*view, placeholder);
        if (!op->isFinished()) loads()[view.get()] = Slot{view, op};
    }
}

}  // namespace

std::shared_ptr<WebImageOperation> currentImageLoad(const View& view) {
    auto& map = loads();
    auto it = map.find(&view);
    if (it == map.end() || it->second.view.expired()) return nullptr;
    return it->second.op;
}

void cancelCurrentImageLoad(const View& view) {
    if (auto op = currentImageLoad(view)) op->cancel();
    forget(view);
}

void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     const gfx::ImagePtr& placeholder, WebImageCompletion completion,
                     WebImageProgress progress, WebImageOptions options) {
    if (!view) return;
    view->setImageURL(url);
    load(
        view, url, placeholder, std::move(completion), std::move(progress), options,
        [](View& v, const gfx::ImagePtr& image) { static_cast<ImageView&>(v).setImage(image); },
        [](View& v) { return static_cast<ImageView&>(v).imageURL(); });
}

namespace {

// Buttons have no URL of their own: remember the last one asked for per state.
std::unordered_map<const View*, std::pair<std::weak_ptr<const View>, std::string>>& buttonURLs() {
    static auto* map = new std::unordered_map<const View*, std::pair<std::weak_ptr<const View>, std::string>>;
    return *map;
}

void setButtonImage(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
                    const gfx::ImagePtr& placeholder, WebImageCompletion completion, bool background) {
    if (!button) return;
    auto& urls = buttonURLs();
    for (auto it = urls.begin(); it != urls.end();)
        it = it->second.first.expired() ? urls.erase(it) : std::next(it);
    urls[button.get()] = {button, url};
    load(
        button, url, placeholder, std::move(completion), nullptr, WebImageOptions::None,
        [state, background](View& v, const gfx::ImagePtr& image) {
            auto& b = static_cast<Button&>(v);
            if (background) {
                b.setBackgroundImage(image, state);
            } else {
                b.setImage(image, state);
            }
        },
        [](View& v) {
            auto it = buttonURLs().find(&v);
            return it == buttonURLs().end() ? std::string() : it->second.second;
        });
}

}  // namespace

void setImageWithURL(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
                     const gfx::ImagePtr& placeholder, WebImageCompletion completion) {
    setButtonImage(button, url, state, placeholder, std::move(completion), false);
}

void setBackgroundImageWithURL(const std::shared_ptr<Button>& button, const std::string& url,
                               ControlState state, const gfx::ImagePtr& placeholder,
                               WebImageCompletion completion) {
    setButtonImage(button, url, state, placeholder, std::move(completion), true);
}

}  // namespace ui
