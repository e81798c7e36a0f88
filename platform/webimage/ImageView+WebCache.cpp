#include <map>
#include <utility>

#include "webimage/ImageView+WebCache.h"

namespace ui {

namespace {

// What a view shows from the web: its image (0), or a button's image or
// background image for one state, so that loading the normal and the
// highlighted image of one button does not cancel one for the other.
using SlotKey = std::pair<const View*, std::uint32_t>;
constexpr std::uint32_t kImageViewSlot = 0;
std::uint32_t buttonSlot(ControlState state, bool background) {
    return 1 + static_cast<std::uint32_t>(state) * 2 + (background ? 1 : 0);
}

// One running load per slot, checked against the weak pointer so that a new
// view at a freed view's address never inherits its load.
struct Load {
    std::weak_ptr<const View> view;
    std::shared_ptr<WebImageOperation> op;
    std::shared_ptr<int> token;  // identifies the load its completion belongs to
};
std::map<SlotKey, Load>& loads() {
    static auto* map = new std::map<SlotKey, Load>;
    return *map;
}

void dropExpired() {
    auto& map = loads();
    for (auto it = map.begin(); it != map.end();)
        it = it->second.view.expired() ? map.erase(it) : std::next(it);
}

void cancelSlot(const SlotKey& key) {
    auto& map = loads();
    if (auto it = map.find(key); it != map.end()) {
        if (it->second.op) it->second.op->cancel();
        map.erase(it);
    }
}

// `apply` runs with the placeholder at once (unless the memory cache answered)
// and with the image when it arrives, for the newest load of the slot only.
void load(const std::shared_ptr<View>& view, std::uint32_t slot, const std::string& url,
          const gfx::ImagePtr& placeholder, WebImageCompletion completion, WebImageProgress progress,
          WebImageOptions options, const std::function<void(View&, const gfx::ImagePtr&)>& apply) {
    if (!view) return;
    dropExpired();
    const SlotKey key{view.get(), slot};
    cancelSlot(key);
    auto token = std::make_shared<int>(0);
    auto insideCall = std::make_shared<bool>(true);
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<View> weak = view;
    auto op = WebImageManager::shared()->loadImage(
        url, options, std::move(progress),
        [weak, key, token, insideCall, answered, apply, placeholder,
         completion = std::move(completion)](const WebImageResult& result) {
            *answered = true;
            auto v = weak.lock();
            auto it = loads().find(key);
            const bool current = *insideCall || (it != loads().end() && it->second.token == token);
            if (v && current) {
                // A failure keeps (or, when refused at once, puts up) the placeholder.
                apply(*v, result.image ? result.image : placeholder);
                if (it != loads().end() && it->second.token == token) loads().erase(it);
            }
            if (completion) completion(result);
        });
    *insideCall = false;
    if (!*answered) {
        apply(*view, placeholder);
        loads()[key] = Load{view, op, token};
    }
}

void setButtonImage(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
                    const gfx::ImagePtr& placeholder, WebImageCompletion completion, bool background) {
    if (!button) return;
    load(button, buttonSlot(state, background), url, placeholder, std::move(completion), nullptr,
         WebImageOptions::None, [state, background](View& v, const gfx::ImagePtr& image) {
             auto& b = static_cast<Button&>(v);
             if (background) {
                 b.setBackgroundImage(image, state);
             } else {
                 b.setImage(image, state);
             }
         });
}

}  // namespace

std::shared_ptr<WebImageOperation> currentImageLoad(const View& view) {
    auto& map = loads();
    auto it = map.find(SlotKey{&view, kImageViewSlot});
    if (it == map.end() || it->second.view.expired()) return nullptr;
    return it->second.op;
}

void cancelCurrentImageLoad(const View& view) {
    auto& map = loads();
    for (auto it = map.lower_bound(SlotKey{&view, 0}); it != map.end() && it->first.first == &view;) {
        if (it->second.op) it->second.op->cancel();
        it = map.erase(it);
    }
}

void setImageWithURL(const std::shared_ptr<ImageView>& view, const std::string& url,
                     const gfx::ImagePtr& placeholder, WebImageCompletion completion,
                     WebImageProgress progress, WebImageOptions options) {
    if (!view) return;
    view->setImageURL(url);
    load(view, kImageViewSlot, url, placeholder, std::move(completion), std::move(progress), options,
         [](View& v, const gfx::ImagePtr& image) { static_cast<ImageView&>(v).setImage(image); });
}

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
