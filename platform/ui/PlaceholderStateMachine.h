// The loading / empty / error / content states of a list screen and the
// placeholder view shown for each. The last requested state changes at once;
// the view switch runs on the main queue (faded over kPlaceholderFadeDuration
// on the clock when animated) and only then does the current state change, so
// a screen can refuse a second load while one is requested but not yet shown.
// Transitions run one at a time in the order they were asked for. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RecordLog.h"
#include "foundation/Result.h"
#include "graphics/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

enum class PlaceholderState { Content, Loading, Error, Empty };
[[nodiscard]] std::string_view toString(PlaceholderState state);

inline constexpr double kPlaceholderFadeDuration = 0.3;

// The screen the placeholders belong to.
class PlaceholderStateDelegate {
public:
    virtual ~PlaceholderStateDelegate() = default;
    // Asked when loading ends: true keeps the content, whatever the outcome.
    virtual bool hasContent() const { return true; }
    // An error that ended a load while content is shown (the content stays).
    virtual void handleErrorWhenContentAvailable(const fnd::Error& /*error*/) {}
};

// A plain placeholder: an image above a title, centred.
class BasicPlaceholderView : public View {
public:
    explicit BasicPlaceholderView(Rect frame = {}, std::string title = {}, gfx::ImagePtr image = nullptr);
    std::string className() const override { return "BasicPlaceholderView"; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
};

struct PlaceholderTransition {
    PlaceholderState from = PlaceholderState::Content;
    PlaceholderState to = PlaceholderState::Content;
    bool animated = false;
};

class PlaceholderStateMachine : public std::enable_shared_from_this<PlaceholderStateMachine> {
public:
    // Placeholders are shown inside `container`, over its other subviews.
    [[nodiscard]] static std::shared_ptr<PlaceholderStateMachine> create(
        std::weak_ptr<View> container, std::weak_ptr<PlaceholderStateDelegate> delegate);

    // The view for Loading, Error or Empty (none for Content; a null view shows nothing).
    void setView(PlaceholderState state, std::shared_ptr<View> view);
    std::shared_ptr<View> view(PlaceholderState state) const;
    std::shared_ptr<View> loadingView() const { return view(PlaceholderState::Loading); }
    std::shared_ptr<View> errorView() const { return view(PlaceholderState::Error); }
    std::shared_ptr<View> emptyView() const { return view(PlaceholderState::Empty); }

    // The state whose view is on screen.
    PlaceholderState currentState() const { return current_; }
    // The state most recently asked for (may not be shown yet).
    PlaceholderState lastState() const { return last_; }

    // Enters Loading; `completion` runs once the loading view shows.
    void startLoading(bool animated = false, std::function<void()> completion = nullptr);
    // Content when the delegate has content (an error is then handed to the
    // delegate), else Error with an error and Empty without one.
    void endLoading(bool animated = true, std::optional<fnd::Error> error = std::nullopt,
                    std::function<void()> completion = nullptr);
    void transitionToState(PlaceholderState state, bool animated = false,
                           std::function<void()> completion = nullptr);

    // Every transition shown so far, oldest first.
    const std::vector<PlaceholderTransition>& transitions() const { return shown_.records(); }
    // "content", "loading", "error", "empty" with "->requested" while a change is pending.
    std::string describe() const;

private:
    PlaceholderStateMachine(std::weak_ptr<View> container, std::weak_ptr<PlaceholderStateDelegate> delegate);
    struct Pending {
        PlaceholderState state;
        bool animated;
        std::function<void()> completion;
    };
    void runNext();
    void show(Pending pending);
    void finish(const Pending& pending);

    std::weak_ptr<View> container_;
    std::weak_ptr<PlaceholderStateDelegate> delegate_;
    std::shared_ptr<View> loading_, error_, empty_;
    PlaceholderState current_ = PlaceholderState::Content;
    PlaceholderState last_ = PlaceholderState::Content;
    std::deque<Pending> queue_;
    bool running_ = false;
    fnd::RecordLog<PlaceholderTransition> shown_;
};

}  // namespace ui
