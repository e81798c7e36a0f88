/*
 * Queues placeholder state changes and plays them one at a time. transitionToState notes the
 * request and schedules a run if none is in progress; runNext takes the oldest entry, show swaps
 * the views, and finish commits the state, calls the completion and returns to runNext until the
 * queue is empty. running_ stays true for that whole chain, so requests made meanwhile only join
 * the queue. The basic placeholder view is independent of this and just lays out an image above a
 * title.
 */
#include "ui/PlaceholderStateMachine.h"

#include "foundation/Dispatch.h"
#include "ui/Animation.h"

namespace ui {

std::string_view toString(PlaceholderState state) {
    switch (state) {
        case PlaceholderState::Content:
            return "content";
        case PlaceholderState::Loading:
            return "loading";
        case PlaceholderState::Error:
            return "error";
        case PlaceholderState::Empty:
            return "empty";
    }
    return "content";
}

BasicPlaceholderView::BasicPlaceholderView(Rect frame, std::string title, gfx::ImagePtr image)
    : View(frame), titleLabel_(ui::make<Label>()), imageView_(ui::make<ImageView>()) {
    setBackgroundColor(Color::white());
    titleLabel_->setText(std::move(title));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setTextColor(Color::gray());
    imageView_->setImage(std::move(image));
}

void BasicPlaceholderView::setUp() {
    View::setUp();
    addSubview(imageView_);
    addSubview(titleLabel_);
}

void BasicPlaceholderView::layoutSubviews() {
    const Size size = bounds().size;
    const Size imageSize = imageView_->image() ? imageView_->image()->size() : Size{0, 0};
    const double titleHeight = 21;
    // Image, gap and title are centred as one stack. In a height of 200 with an image 40 high, top
    // is (200 - 40 - 12 - 21) / 2 = 63.5 and the title starts at 115.5; without an image the gap
    // goes too and the title starts at 89.5.
    const double gap = imageSize.height > 0 ? 12 : 0;
    const double top = (size.height - imageSize.height - gap - titleHeight) / 2;
    imageView_->setFrame(Rect((size.width - imageSize.width) / 2, top, imageSize.width, imageSize.height));
    titleLabel_->setFrame(
        Rect(16, top + imageSize.height + gap, std::max(0.0, size.width - 32), titleHeight));
}

std::shared_ptr<PlaceholderStateMachine> PlaceholderStateMachine::create(
    std::weak_ptr<View> container, std::weak_ptr<PlaceholderStateDelegate> delegate) {
    return std::shared_ptr<PlaceholderStateMachine>(
        new PlaceholderStateMachine(std::move(container), std::move(delegate)));
}

PlaceholderStateMachine::PlaceholderStateMachine(std::weak_ptr<View> container,
                                                 std::weak_ptr<PlaceholderStateDelegate> delegate)
    : container_(std::move(container)), delegate_(std::move(delegate)) {}

// Only stores the view; it joins the container when show() runs for its state.
void PlaceholderStateMachine::setView(PlaceholderState state, std::shared_ptr<View> view) {
    std::shared_ptr<View>* slot = nullptr;
    switch (state) {
        case PlaceholderState::Loading:
            slot = &loading_;
            break;
        case PlaceholderState::Error:
            slot = &error_;
            break;
        case PlaceholderState::Empty:
            slot = &empty_;
            break;
        case PlaceholderState::Content:
            return;
    }
    // A replaced view that is on screen leaves with its state.
    if (*slot && *slot != view && current_ == state) (*slot)->removeFromSuperview();
    *slot = std::move(view);
}

std::shared_ptr<View> PlaceholderStateMachine::view(PlaceholderState state) const {
    switch (state) {
        case PlaceholderState::Loading:
            return loading_;
        case PlaceholderState::Error:
            return error_;
        case PlaceholderState::Empty:
            return empty_;
        case PlaceholderState::Content:
            return nullptr;
    }
    return nullptr;
}

void PlaceholderStateMachine::startLoading(bool animated, std::function<void()> completion) {
    transitionToState(PlaceholderState::Loading, animated, std::move(completion));
}

void PlaceholderStateMachine::endLoading(bool animated, std::optional<fnd::Error> error,
                                         std::function<void()> completion) {
    auto delegate = delegate_.lock();
    // Without a delegate a load ends in Content, even with an error.
    const bool hasContent = delegate ? delegate->hasContent() : true;
    if (hasContent) {
        // Called before the Content request is queued, so lastState() still gives the earlier
        // state inside the handler.
        if (error && delegate) delegate->handleErrorWhenContentAvailable(*error);
        transitionToState(PlaceholderState::Content, animated, std::move(completion));
    } else {
        transitionToState(error ? PlaceholderState::Error : PlaceholderState::Empty, animated,
                          std::move(completion));
    }
}

void PlaceholderStateMachine::transitionToState(PlaceholderState state, bool animated,
                                                std::function<void()> completion) {
    last_ = state;
    queue_.push_back(Pending{state, animated, std::move(completion)});
    // The run in progress will reach the new entry by itself; a second scheduled run would let two
    // transitions overlap.
    if (running_) return;
    running_ = true;
    // Deferred like the platform's transition queue: the caller's current
    // state stays readable until the main queue runs the switch.
    dispatch::main().async(weakAction(this, &PlaceholderStateMachine::runNext));
}

void PlaceholderStateMachine::runNext() {
    if (queue_.empty()) {
        running_ = false;
        return;
    }
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    show(std::move(next));
}

void PlaceholderStateMachine::show(Pending pending) {
    auto container = container_.lock();
    auto target = view(pending.state);
    // Content has no view, so target is null and every placeholder in the container goes. A view
    // set for two states stays in place when switching between them.
    for (const auto& v : {loading_, error_, empty_}) {
        if (v && v != target && container && v->superview() == container) v->removeFromSuperview();
    }
    if (container && target) {
        // A view that already has a size keeps its own frame; only an empty one is stretched over
        // the container.
        if (target->frame().size.isEmpty()) target->setFrame(container->bounds());
        if (target->superview() != container) container->addSubview(target);
        container->bringSubviewToFront(target);
        target->setHidden(false);
        target->layoutIfNeeded();
    }
    // Asking again for the state already shown skips the fade, which would otherwise blink the
    // view from alpha 0. Content has nothing to fade in and finishes at once.
    if (pending.animated && container && target && pending.state != current_) {
        target->setAlpha(0);
        // The fade holds the machine only weakly: if it is gone when the fade ends, finish and the
        // completion do not run.
        auto shared = std::make_shared<Pending>(std::move(pending));
        Animator::animate(
            kPlaceholderFadeDuration, [target] { target->setAlpha(1); },
            [weak = weak_from_this(), shared](bool) {
                if (auto self = weak.lock()) self->finish(*shared);
            });
        return;
    }
    if (target) target->setAlpha(1);
    finish(pending);
}

void PlaceholderStateMachine::finish(const Pending& pending) {
    auto self = shared_from_this();  // a completion may drop the screen that owns us
    // Recorded before current_ changes, because the record's starting state is read from it.
    shown_.append(PlaceholderTransition{current_, pending.state, pending.animated});
    current_ = pending.state;
    // The completion already sees the new current state. A transition it asks for joins the queue,
    // as running_ is still true, and is reached by the runNext below.
    if (pending.completion) pending.completion();
    runNext();
}

std::string PlaceholderStateMachine::describe() const {
    std::string out(toString(current_));
    // After startLoading from content this reads "content->loading" until the switch is done.
    // Asking for loading again while it shows gives "loading->loading", since running_ alone is
    // enough to add the arrow.
    if (running_ || last_ != current_) {
        out += "->";
        out += toString(last_);
    }
    return out;
}

}  // namespace ui
