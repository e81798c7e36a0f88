// Drives the UI as a person would, for tests and headless script runs: finds
// views in the key window by accessibility identifier, tag, class or text, taps
// through hit testing (a hidden or covered view cannot be tapped), types into the
// focused field, and reads navigation stacks, presented controllers, alerts and
// HUD flashes. Links no test framework. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/Result.h"
#include "ui/AlertController.h"
#include "ui/GestureRecognizer.h"
#include "ui/Hud.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace harness {

// What a custom responder implements so that typing reaches it (ui::TextInput views are typed into directly).
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

class UiDriver {
public:
    explicit UiDriver(std::shared_ptr<ui::Window> window = nullptr) : window_(std::move(window)) {}
    std::shared_ptr<ui::Window> window() const;

    std::shared_ptr<ui::View> findById(const std::string& accessibilityIdentifier) const;
    std::shared_ptr<ui::View> findByTag(std::int64_t tag) const;
    std::shared_ptr<ui::View> findByText(const std::string& text) const;
    std::vector<std::shared_ptr<ui::View>> findByClass(const std::string& className) const;

    // Touches down and up at the centre of `view`: what receives the touch is what
    // the hit test finds there, so a hidden or covered view gets nothing
    // (an error value says what was hit instead). A view that takes no touches
    // itself (a row's label) passes the tap to its container under it.
    [[nodiscard]] fnd::Status tap(const std::shared_ptr<ui::View>& view);
    // As tap, but only when the view itself (or the control it decorates) takes the touch, not
    // the container a view that takes no touches lets it through to.
    [[nodiscard]] fnd::Status tapDirectly(const std::shared_ptr<ui::View>& view);
    [[nodiscard]] fnd::Status tapAt(ui::Point windowPoint);
    // Whether a tap on `view` would reach it (or the container it lets touches through to),
    // without tapping: an error value says what takes the touch instead.
    [[nodiscard]] fnd::Status reachableByTouch(const std::shared_ptr<ui::View>& view) const;
    // As reachableByTouch, for a touch at `point` (in the view's own coordinates) instead of
    // its centre: whether a bar or another view lies over that part of it.
    [[nodiscard]] fnd::Status reachableByTouchAt(const std::shared_ptr<ui::View>& view,
                                                 ui::Point point) const;
    [[nodiscard]] fnd::Status tapById(const std::string& id);
    // Taps the first view showing `text` that a touch reaches itself, else the first one a touch
    // reaches through; failing those, a link with those words inside a longer text, as tapLink.
    [[nodiscard]] fnd::Status tapText(const std::string& text);

    // --- links inside a text ------------------------------------------------------
    // Whether `view` shows a link with the words `text` (spaces around the link's words aside).
    static bool showsLink(const ui::View& view, const std::string& text);
    // Where a finger aims to tap that link (window coordinates, the centre of its first line),
    // when a touch there reaches the view showing it; else an error naming what takes it.
    [[nodiscard]] fnd::Result<ui::Point> linkPoint(const std::shared_ptr<ui::View>& view,
                                                   const std::string& text) const;
    // Touches down and up at linkPoint: the touch goes through hit testing to the text's own
    // link handling, as a finger's on those words would.
    [[nodiscard]] fnd::Status tapLink(const std::shared_ptr<ui::View>& view, const std::string& text);

    // Types into the first responder key by key (one grapheme cluster per key, so
    // the delegate is asked for each); "\n" is the Return key.
    [[nodiscard]] fnd::Status typeText(const std::string& text);
    // Pastes: one insertion of the whole text.
    [[nodiscard]] fnd::Status pasteText(const std::string& text);
    [[nodiscard]] fnd::Status deleteBackward(int times = 1);
    [[nodiscard]] fnd::Status pressReturn() { return typeText("\n"); }

    // --- touches for gestures (routed as the window routes them) ------------------
    using Advance = std::function<void(fnd::TimeInterval)>;
    // A finger down on the view's centre (refused, like tap, when hidden or
    // covered); the sequence moves and lifts it.
    [[nodiscard]] fnd::Result<std::shared_ptr<ui::TouchSequence>> touchDown(
        const std::shared_ptr<ui::View>& view, int tapCount = 1);
    [[nodiscard]] fnd::Result<std::shared_ptr<ui::TouchSequence>> touchDownAt(ui::Point windowPoint,
                                                                              int tapCount = 1);
    // Two taps at once on the view's centre (the second with tap count 2).
    [[nodiscard]] fnd::Status doubleTap(const std::shared_ptr<ui::View>& view);
    // Holds a finger on the view for `seconds` (`advance` moves the clock) and lifts it.
    [[nodiscard]] fnd::Status longPress(const std::shared_ptr<ui::View>& view, fnd::TimeInterval seconds,
                                        const Advance& advance);
    // A finger swiping left across the view (a table row opens its swipe actions so):
    // from its centre 80 points left in 8 moves, then lifted. With `advance` the moves
    // take kSwipeSeconds on the clock, so the finger lifts at speed (1000 points a second)
    // and a paging scroll view under it turns to the next page.
    static constexpr fnd::TimeInterval kSwipeSeconds = 0.08;
    [[nodiscard]] fnd::Status swipeLeft(const std::shared_ptr<ui::View>& view,
                                        const Advance& advance = nullptr);
    // Drags from the view's centre by `translation` in `steps` equal moves spread
    // over `seconds` (`advance` moves the clock between moves), then lifts.
    [[nodiscard]] fnd::Status drag(const std::shared_ptr<ui::View>& view, ui::Point translation, int steps,
                                   fnd::TimeInterval seconds, const Advance& advance);

    // Drags the scroll view that holds `view` (or is it) as a finger would: the
    // scroll view must be reachable by a touch; the finger moves by
    // `translation` in small steps and lifts with `releaseVelocity` (points per
    // second of the offset).
    [[nodiscard]] fnd::Status drag(const std::shared_ptr<ui::View>& view, ui::Point translation,
                                   ui::Point releaseVelocity = {});
    // Drags a vertical scroll view from where it is to the end of its content,
    // `step` points per drag (released without velocity), calling
    // `afterEachStep` once laid out after every drag.
    [[nodiscard]] fnd::Status scrollToEnd(const std::shared_ptr<ui::ScrollView>& scrollView, double step,
                                          const std::function<void()>& afterEachStep = nullptr);

    // What a back gesture does: closes what stands over the screen and takes the back
    // (ui::offerBack), else pops the navigation stack showing on top (inside the selected
    // tab), else dismisses the presented controller. An error when none can.
    [[nodiscard]] fnd::Status goBack(bool animated = true);

    ui::ViewControllerPtr topmostController() const;
    std::shared_ptr<ui::AlertController> visibleAlert() const;
    [[nodiscard]] fnd::Status tapAlertAction(const std::string& title);
    std::vector<std::string> navigationStack(const std::shared_ptr<ui::NavigationController>& nav) const;
    std::vector<ui::HudRecord> hudFlashes() const;

private:
    // The view is in the key window (or the keyboard's views over it), all laid out.
    fnd::Status inKeyWindow(const std::shared_ptr<ui::View>& view) const;
    fnd::Status reachable(const std::shared_ptr<ui::View>& view, ui::Point* centre,
                          bool throughPassiveViews = true) const;
    // `at` in the view's coordinates; `windowPoint` gets it in the window's.
    fnd::Status reachableAt(const std::shared_ptr<ui::View>& view, std::optional<ui::Point> at,
                            ui::Point* windowPoint, bool throughPassiveViews) const;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace harness
