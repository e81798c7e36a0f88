/*
 * Runs the load cycle of a paged list's footer. A forwarded scroll event first places the footer,
 * then checks whether the pull goes far enough; if so, the footer marks itself as loading,
 * animates the spinner and bottom inset in, and tells its delegate. endLoadingAndFull closes the
 * cycle by restoring the inset and, after a short delay, allowing the next load. Content size
 * changes of the superview move the footer too, but start nothing.
 */
#include "Reusable/Base/UILoadMoreControl.h"

#include "Reusable/Constants.h"
#include "foundation/Dispatch.h"
#include "ui/Animation.h"

std::shared_ptr<UILoadMoreControl> UILoadMoreControl::make(ui::Rect frame) {
    return ui::make<UILoadMoreControl>(frame);
}

UILoadMoreControl::UILoadMoreControl(ui::Rect frame) : ui::View(frame) {
    setUserInteractionEnabled(false);
}

void UILoadMoreControl::setUp() {
    ui::View::setUp();
    setupView();
}

void UILoadMoreControl::setupView() {
    setBackgroundColor(ui::Color::clear());
    // The null checks let this run again: existing views are kept, and only the flags and the
    // label's visibility are reset.
    if (!activity_) {
        activity_ = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
        activity_->setCenter({screenWidth() * 0.5, kIndicatorCenterY});
        addSubview(activity_);
    }
    if (!labelInfo_) {
        labelInfo_ = ui::make<ui::Label>(ui::Rect(0, 0, screenWidth(), kLabelHeight));
        labelInfo_->setTextAlignment(gfx::TextAlignment::Center);
        labelInfo_->setFont(gfx::Font::systemFont(12));
        labelInfo_->setTextColor(ui::Color::gray());
        labelInfo_->setText(kLoadMoreNoMoreDataText);
        addSubview(labelInfo_);
    }
    bLoading_ = false;
    bFull_ = false;
    labelInfo_->setHidden(!bFull_);
}

void UILoadMoreControl::setScrollView(const std::shared_ptr<ui::ScrollView>& scrollView) {
    scrollView_ = scrollView;
    originalInset_ = scrollView ? std::optional<ui::EdgeInsets>(scrollView->contentInset()) : std::nullopt;
}

void UILoadMoreControl::setTableFull(bool full) {
    // The delay keeps scroll events that arrive right after a finished load from starting another
    // at once. The weak reference lets the footer be released in the meantime.
    dispatch::main().after(kReloadDelay, [weak = weakFrom(this)] {
        if (auto self = weak.lock()) self->bLoading_ = false;
    });
    bFull_ = full;
    if (labelInfo_) labelInfo_->setHidden(!full);
}

void UILoadMoreControl::endLoadingAndFull(bool full) {
    if (activity_) activity_->stopAnimating();
    auto scroll = scrollView();
    // With no scroll view recorded, as before the first load, only the spinner stops and the full
    // state stays as it was.
    if (!scroll) return;
    if (originalInset_) scroll->setContentInset(*originalInset_);
    place(*scroll);
    setTableFull(full);
}

void UILoadMoreControl::place(const ui::ScrollView& scrollView) {
    const double h = scrollView.frame().size.height;
    const double c = scrollView.contentSize().height;
    auto f = frame();
    // Below the content, or at the view's bottom edge when the content is shorter: height 600
    // gives y 600 for content of 400 and y 900 for content of 900.
    f.origin.y = h < c ? c : h;
    setFrame(f);
}

void UILoadMoreControl::scrollViewDidScroll(ui::ScrollView& scrollView) {
    place(scrollView);
    checkScrollView(scrollView);
}

void UILoadMoreControl::scrollViewDidEndDragging(ui::ScrollView& /*scrollView*/) {}

void UILoadMoreControl::scrollViewContentSizeDidChange(ui::ScrollView& scrollView) {
    place(scrollView);
}

void UILoadMoreControl::willMoveToSuperview(ui::View* newSuperview) {
    ui::View::willMoveToSuperview(newSuperview);
    // superview() is still the old parent here, so this is where the footer can unregister from
    // it.
    if (auto* table = dynamic_cast<ui::ScrollView*>(superview().get())) table->removeContentObserver(this);
}

void UILoadMoreControl::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    auto table = std::dynamic_pointer_cast<ui::ScrollView>(superview());
    // Without a scroll view as parent there is no content size to observe.
    if (!table) return;
    // Placed from the next change on (or the next scroll): where its owner put it until then.
    table->addContentObserver(std::weak_ptr<ui::ScrollViewContentObserver>(sharedFrom(this)));
}

void UILoadMoreControl::checkScrollView(ui::ScrollView& scrollView) {
    if (bLoading_ || bFull_) return;
    const double h = scrollView.frame().size.height;
    const double c = scrollView.contentSize().height;
    // With height 600 and content 1000 the offset must exceed 440; at exactly 440 the sum is 1040
    // and nothing starts.
    if (!(scrollView.contentOffset().y + h > c + kTriggerDistance)) return;
    // Set before the inset changes and the delegate runs, so scroll events they set off find a
    // load already under way.
    bLoading_ = true;
    auto scroll = sharedFrom(&scrollView);
    ui::Animator::animate(kInsetAnimationDuration, [this, scroll] {
        if (activity_) activity_->startAnimating();
        // Must precede the new inset, because it records the current one for endLoadingAndFull to
        // put back.
        setScrollView(scroll);
        scroll->setContentInset(ui::EdgeInsets{0, 0, kStripHeight, 0});
    });
    loadMoreControlDidLoadMore(*this);
}

void UILoadMoreControl::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    if (auto d = delegate()) d->loadMoreControlDidLoadMore(*this);
}
