// Drives the UI as a person would in tests: finds views in the key window by
// accessibility identifier, tag, class or text, taps through hit testing (a
// hidden or covered view cannot be tapped), types into the focused field, and
// reads navigation stacks, presented controllers, alerts and HUD flashes.
// Main thread (the test's) only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Result.h"
#include "ui/AlertController.h"
#include "ui/Hud.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace harness {

// What a text field or text view implements so that typing reaches it (text input comes later).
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
    // (an error value says what was hit instead).
    [[nodiscard]] fnd::Status tap(const std::shared_ptr<ui::View>& view);
    [[nodiscard]] fnd::Status tapAt(ui::Point windowPoint);
    [[nodiscard]] fnd::Status tapById(const std::string& id);
    [[nodiscard]] fnd::Status tapText(const std::string& text);

    [[nodiscard]] fnd::Status typeText(const std::string& text);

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

    ui::ViewControllerPtr topmostController() const;
    std::shared_ptr<ui::AlertController> visibleAlert() const;
    [[nodiscard]] fnd::Status tapAlertAction(const std::string& title);
    std::vector<std::string> navigationStack(const std::shared_ptr<ui::NavigationController>& nav) const;
    std::vector<ui::HudRecord> hudFlashes() const;

private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace harness
