#include "ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "foundation/Dispatch.h"
#include "ui/Animation.h"
#include "ui/View.h"

namespace ui {

void Layer::addAnimation(LayerAnimation animation, const std::string& key) {
    removeAnimation(key);
    std::uint64_t id = nextId_++;
    double cycles = std::max(1.0, animation.repeatCount);
    double total = animation.beginTimeOffset + animation.duration * cycles * (animation.autoreverses ? 2 : 1);
    Animator::recordLayerAnimation(owner_, animation.keyPath, total);
    bool forever = !std::isfinite(cycles) || cycles >= 1e30;
    animations_[key] = Entry{std::move(animation), id};
    if (forever) return;
    dispatch::main().after(total, [weak = owner_.weak_from_this(), key, id] {
        if (auto v = weak.lock()) v->layer().finish(key, id);
    });
}

void Layer::finish(const std::string& key, std::uint64_t id) {
    auto it = animations_.find(key);
    if (it == animations_.end() || it->second.id != id) return;
    auto onStop = it->second.animation.onStop;
    if (it->second.animation.removedOnCompletion) animations_.erase(it);
    if (onStop) onStop(true);
}

void Layer::removeAnimation(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    auto onStop = std::move(it->second.animation.onStop);
    animations_.erase(it);
    if (onStop) onStop(false);
}

void Layer::removeAllAnimations() {
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& [key, e] : all) {
        if (e.animation.onStop) e.animation.onStop(false);
    }
    Animator::cancelAnimations(owner_);
}

const LayerAnimation* Layer::animationForKey(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : &it->second.animation;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, e] : animations_) keys.push_back(k);
    return keys;
}

}  // namespace ui
