// The on-screen keyboard. It shows while the key window's first responder takes
// text (a TextInput) or brings its own input view, and hides otherwise; every
// move is posted through fnd::NotificationCenter::defaultCenter() under the
// platform's names, with the begin and end frames ({x, y, w, h} in screen
// points) and the animation duration in the user info. The will-notifications
// are posted at once, the did-notifications after the animation duration on the
// clock, unless a later move came first. Its height is a setting (216 points) plus the accessory bar's
// height; a custom input view uses its own frame height. While it shows, it holds the responder's
// input view and accessory bar (a bar built anew at each read lives as long as it shows), or its
// own keys (a KeyboardView) for a responder without an input view, and, for those that stand in
// no view tree of their own, places them at their screen position and lets the window's touches
// reach them, as the platform's keyboard window does: a touch on the keyboard never reaches what
// lies behind it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "graphics/Geometry.h"

namespace ui {

class KeyboardView;
class View;
class Window;

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

struct KeyboardSettings {
    double height = 216;              // the system keyboard, without an accessory bar
    double animationDuration = 0.25;  // seconds
    int animationCurve = 7;           // the platform's keyboard curve
};

class Keyboard {
public:
    static Keyboard& shared();

    KeyboardSettings& settings() { return settings_; }
    bool isVisible() const { return visible_; }
    // On screen when visible; just below the screen when hidden.
    gfx::Rect frame() const { return frame_; }
    // The responder the keyboard serves, and what it shows for it.
    std::shared_ptr<View> responder() const { return responder_.lock(); }
    std::shared_ptr<View> inputView() const { return inputView_; }
    std::shared_ptr<View> inputAccessoryView() const { return accessory_; }
    // Whether it shows over `window`: it serves a responder there that has the window's keys
    // (Window::keyResponder). Under an alert over the responder's screen it keeps its place and
    // frame but is neither drawn nor touched, and comes back when the alert has gone.
    bool showsOver(const Window& window) const;
    // The keys, while it shows them (for a responder that brings no input view of its own).
    std::shared_ptr<KeyboardView> keysView() const;
    // The accessory bar and input view (or keys) the keyboard hosts for `window` (those without
    // a superview), front-most first; none while it is hidden or serves another window.
    std::vector<std::shared_ptr<View>> hostedViews(const Window& window) const;
    // The hosted view a touch at `screenPoint` reaches, if any.
    std::shared_ptr<View> hitTestHosted(const Window& window, gfx::Point screenPoint) const;

    // Called by Window whenever its first responder changes.
    void firstResponderDidChange(Window& window, const std::shared_ptr<View>& responder);
    // The responder changed its input view or accessory: the keyboard takes the new
    // ones (and posts a frame change when its height moves). Counted per call.
    void reloadInputViews(View& responder);
    int reloadCount() const { return reloads_; }

    // Holds keyboard moves while a focus hand-over runs, then applies the final state once.
    class ChangeBatch {
    public:
        ChangeBatch();
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;
    };

    // Reads a frame the keyboard put in a notification's user info.
    static std::optional<gfx::Rect> frameFromUserInfo(const nlohmann::json& userInfo,
                                                      const char* key = kKeyboardFrameEndUserInfoKey);
    static nlohmann::json frameToJson(const gfx::Rect& rect);

    void resetForTesting();

private:
    Keyboard() = default;
    void apply();
    void post(const char* willName, const char* didName, const gfx::Rect& begin, const gfx::Rect& end);

    KeyboardSettings settings_;
    bool visible_ = false;
    gfx::Rect frame_;
    std::weak_ptr<View> responder_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessory_;
    std::shared_ptr<KeyboardView> keys_;  // made on first use, kept across showings
    bool showsKeys_ = false;
    int batchDepth_ = 0;
    bool pending_ = false;
    int reloads_ = 0;
    std::uint64_t generation_ = 0;  // a did-notification is dropped once a later move or a reset passed
};

}  // namespace ui
