/*
 * Works out from the focused responder whether the keyboard shows, what it holds and where it
 * lies, and announces its moves. Focus changes and reload requests mark a pending update, which
 * apply() carries out at once or when the outermost ChangeBatch ends. apply() stores the views and
 * the frame before post() tells observers, so they read the new state. Drawing and touch queries
 * then work from that stored state.
 */
#include "ui/Keyboard.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "ui/KeyboardView.h"
#include "ui/Screen.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

// Created on first use and not deleted, so no destructor runs at exit. The reset hook calls
// shared() again and so may run only after this initialiser has returned.
Keyboard& Keyboard::shared() {
    static Keyboard* k = [] {
        auto* created = new Keyboard;
        fnd::registerTestingReset("ui.Keyboard", [] { Keyboard::shared().resetForTesting(); });
        return created;
    }();
    return *k;
}

// Batches nest by count: an inner one ending leaves the depth above zero, and only the outermost
// applies the pending change.
Keyboard::ChangeBatch::ChangeBatch() {
    ++Keyboard::shared().batchDepth_;
}
Keyboard::ChangeBatch::~ChangeBatch() {
    auto& k = Keyboard::shared();
    if (--k.batchDepth_ == 0 && k.pending_) k.apply();
}

// The responder is held weakly, so the keyboard does not keep a view alive. A null or expired one
// makes apply() hide the keyboard.
void Keyboard::firstResponderDidChange(Window& window, const std::shared_ptr<View>& responder) {
    // Only the key window's focus moves the keyboard (or a window when none is key yet).
    if (!window.isKeyWindow() && window.isVisible()) return;
    responder_ = responder;
    pending_ = true;
    if (batchDepth_ == 0) apply();
}

void Keyboard::reloadInputViews(View& responder) {
    // Counted before the check, so a call from a view that is not being served still counts but
    // moves nothing.
    ++reloads_;
    if (responder_.lock().get() != &responder) return;
    pending_ = true;
    if (batchDepth_ == 0) apply();
}

void Keyboard::apply() {
    VELMOR_ASSERT_MAIN_THREAD();
    pending_ = false;
    auto responder = responder_.lock();
    std::shared_ptr<View> input;
    std::shared_ptr<View> accessory;
    bool wanted = false;
    if (responder) {
        if (auto* provider = dynamic_cast<InputViewProvider*>(responder.get())) {
            input = provider->inputView();
            accessory = provider->inputAccessoryView();
        }
        // An accessory bar alone does not bring up the keyboard; it takes an input view or a
        // TextInput.
        wanted = input || dynamic_cast<TextInput*>(responder.get()) != nullptr;
    }
    const Rect screen = Screen::main().bounds;
    if (!wanted) {
        inputView_.reset();
        accessory_.reset();
        showsKeys_ = false;
        // Already hidden: the held views are dropped, but no second hide is announced.
        if (!visible_) return;
        visible_ = false;
        Rect begin = frame_;
        // Same height, moved to the screen's lower edge: on a 480-point screen a 216-point
        // keyboard goes from y 264 to y 480.
        frame_ = Rect(0, screen.size.height, screen.size.width, begin.size.height);
        post(kKeyboardWillHideNotification, kKeyboardDidHideNotification, begin, frame_);
        return;
    }
    inputView_ = input;
    accessory_ = accessory;
    showsKeys_ = !input;
    if (showsKeys_) {
        if (!keys_) keys_ = ui::make<KeyboardView>();
        // The height is set anew on each pass, so a changed setting reaches keys made earlier.
        keys_->setFrame({0, 0, screen.size.width, settings_.height});
        keys_->serve(responder);
    }
    // An input view given no height (a date wheel made without a frame) takes the keyboard's.
    if (input && !input->superview() && input->frame().size.height <= 0) {
        Rect f = input->frame();
        f.size.height = settings_.height;
        input->setFrame(f);
    }
    // An input view inside another tree is not resized above, so with no height of its own it
    // counts here with the setting's.
    double height = input && input->frame().size.height > 0 ? input->frame().size.height : settings_.height;
    if (accessory) height += accessory->frame().size.height;
    // With 216 points of keys and a 44-point bar the height is 260, so on a 480-point screen the
    // top is at y 220.
    Rect end(0, screen.size.height - height, screen.size.width, height);
    // Views of no tree of their own sit where the keyboard shows them, so that touches and
    // conversions to the screen agree with what is drawn.
    double top = end.origin.y;
    const std::shared_ptr<View> keys = showsKeys_ ? keys_ : nullptr;
    // Stacked from the top down: a 44-point bar at y 220 puts the input view at y 264. A view with
    // a superview is not moved, yet its height still counts.
    for (const auto& hosted : {accessory, input ? input : keys}) {
        if (!hosted) continue;
        const Rect f = hosted->frame();
        if (!hosted->superview()) {
            hosted->setFrame({0, top, f.size.width > 0 ? f.size.width : screen.size.width, f.size.height});
            hosted->layoutIfNeeded();
        }
        top += hosted->frame().size.height;
    }
    // Focus passing between two fields with equal heights swaps the views above but posts nothing.
    if (visible_ && end == frame_) return;
    // Coming from hidden, the start is rebuilt with the new height, as frame_ may be empty or keep
    // the height of an earlier showing.
    Rect begin = visible_ ? frame_ : Rect(0, screen.size.height, screen.size.width, height);
    visible_ = true;
    frame_ = end;
    post(kKeyboardWillShowNotification, kKeyboardDidShowNotification, begin, end);
}

std::vector<std::shared_ptr<View>> Keyboard::hostedViews(const Window& window) const {
    std::vector<std::shared_ptr<View>> out;
    auto responder = responder_.lock();
    if (!visible_ || !responder || !showsOver(window)) return out;
    // The accessory bar lies above the input view (or the keys); neither overlaps the other.
    for (const auto& hosted : {accessory_, inputView_ ? inputView_ : keysView()})
        if (hosted && !hosted->superview()) out.push_back(hosted);
    return out;
}

bool Keyboard::showsOver(const Window& window) const {
    auto responder = responder_.lock();
    // While an alert (or another screen) over the responder's screen has the keys, the keyboard
    // stands back: the alert, an action sheet at the bottom included, shows and takes its touches.
    return visible_ && responder && responder->window().get() == &window &&
           window.keyResponder() == responder;
}

std::shared_ptr<KeyboardView> Keyboard::keysView() const {
    return visible_ && showsKeys_ ? keys_ : nullptr;
}

// Asks the accessory bar first, then the input view or keys. Layout is brought up to date
// beforehand so the hit matches current positions.
std::shared_ptr<View> Keyboard::hitTestHosted(const Window& window, gfx::Point screenPoint) const {
    for (const auto& hosted : hostedViews(window)) {
        hosted->layoutIfNeeded();
        if (auto hit = hosted->hitTest(hosted->convertPointFromView(screenPoint, nullptr))) return hit;
    }
    return nullptr;
}

nlohmann::json Keyboard::frameToJson(const gfx::Rect& r) {
    return {{"x", r.origin.x}, {"y", r.origin.y}, {"w", r.size.width}, {"h", r.size.height}};
}

// Gives nothing when the key is absent or a field is missing or not a number. The checks come
// first because get<double>() throws on a wrong type.
std::optional<gfx::Rect> Keyboard::frameFromUserInfo(const nlohmann::json& info, const char* key) {
    if (!info.is_object()) return std::nullopt;
    auto it = info.find(key);
    if (it == info.end() || !it->is_object()) return std::nullopt;
    for (const char* k : {"x", "y", "w", "h"}) {
        if (!it->contains(k) || !(*it)[k].is_number()) return std::nullopt;
    }
    return gfx::Rect((*it)["x"].get<double>(), (*it)["y"].get<double>(), (*it)["w"].get<double>(),
                     (*it)["h"].get<double>());
}

void Keyboard::post(const char* willName, const char* didName, const gfx::Rect& begin, const gfx::Rect& end) {
    nlohmann::json info = {{kKeyboardFrameBeginUserInfoKey, frameToJson(begin)},
                           {kKeyboardFrameEndUserInfoKey, frameToJson(end)},
                           {kKeyboardAnimationDurationUserInfoKey, settings_.animationDuration},
                           {kKeyboardAnimationCurveUserInfoKey, settings_.animationCurve}};
    // Only the move the keyboard settles on reports its end.
    std::uint64_t generation = ++generation_;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(kKeyboardWillChangeFrameNotification, nullptr, info);
    center.post(willName, nullptr, info);
    std::string did = didName;
    dispatch::main().after(settings_.animationDuration, [info, did, generation] {
        auto& k = Keyboard::shared();
        if (k.generation_ != generation) return;
        auto& c = fnd::NotificationCenter::defaultCenter();
        c.post(kKeyboardDidChangeFrameNotification, nullptr, info);
        c.post(did, nullptr, info);
    });
}

// Must not run while a ChangeBatch is alive: its destructor would take the depth from 0 to -1, and
// later changes would not be applied.
void Keyboard::resetForTesting() {
    settings_ = {};
    visible_ = false;
    frame_ = {};
    responder_.reset();
    inputView_.reset();
    accessory_.reset();
    keys_.reset();
    showsKeys_ = false;
    batchDepth_ = 0;
    pending_ = false;
    reloads_ = 0;
    // Counted on, not zeroed: a restarted count could match a callback still waiting from before
    // the reset.
    ++generation_;
}

}  // namespace ui
