/*
 * Keeps a row of item views in step with one fractional offset, counted in items. Drags, snaps and
 * item scrolls all go through setScrollOffset(), which brings the offset into range, and
 * offsetChanged(), which asks for layout and then tells the callbacks. layoutSubviews() finds the
 * indexes near the centre, moves other views to pool_, asks the data source for the missing ones
 * and places each by its distance from the offset. Nothing shows before reloadData(), the one
 * place that sets count_. The end of an animated scroll is a delayed task, dropped when
 * motionGeneration_ has moved on.
 */
#include "ui/CarouselView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "ui/GestureRecognizer.h"

namespace ui {

// The tap recogniser's delegate: it takes only touches that begin on an item, and keeps
// which one.
class CarouselView::ItemTaps : public GestureRecognizerDelegate {
public:
    // Weak, because the carousel owns this object: a strong pointer back would keep both alive for
    // good.
    explicit ItemTaps(std::weak_ptr<CarouselView> carousel) : carousel_(std::move(carousel)) {}
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch& touch) override {
        // Item views (pictures) often take no touches themselves: the item is the one under
        // the finger, as on the phone.
        auto carousel = carousel_.lock();
        // Reset for each touch, so a refused one leaves -1, which itemTapped() ignores, and not
        // the item of an earlier tap.
        index = -1;
        if (!carousel) return false;
        if (auto hit = touch.view.lock()) index = carousel->indexOfItemView(*hit);
        if (index < 0) index = carousel->indexOfItemAt(touch.windowLocation);
        return index >= 0;
    }
    std::int64_t index = -1;

private:
    std::weak_ptr<CarouselView> carousel_;
};

// The content view is made here but added in setUp(): shared_from_this() does not work until a
// shared_ptr owns the carousel.
CarouselView::CarouselView(Rect frame) : View(frame) {
    contentView_ = ui::make<View>(Rect(Point{0, 0}, frame.size));
}

void CarouselView::setDataSource(std::weak_ptr<CarouselDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CarouselView::reloadData() {
    VELMOR_ASSERT_MAIN_THREAD();
    // The old views go to the pool and not away, so the data source gets them back as `reusing` in
    // the next layout.
    for (auto& [i, v] : shown_) {
        v->removeFromSuperview();
        pool_.push_back(v);
    }
    shown_.clear();
    auto ds = dataSource_.lock();
    count_ = ds ? std::max<std::int64_t>(0, ds->numberOfItems(*this)) : 0;
    loaded_ = true;
    // The count may have shrunk. At offset 6 with 4 items left, this gives 3, or 2 when wrapping.
    offset_ = normalised(offset_);
    // Makes offsetChanged() report the current item again after a reload, even if its index is the
    // same, because the data behind it may differ.
    lastCurrent_ = -1;
    offsetChanged();
}

double CarouselView::itemWidth() const {
    return itemWidth_ > 0 ? itemWidth_ : bounds().size.width;
}

void CarouselView::setItemWidth(double w) {
    itemWidth_ = w;
    setNeedsLayout();
}

void CarouselView::setItemSpacing(double spacing) {
    // Zero or a negative spacing becomes 1, so the distance between items cannot collapse or turn
    // round.
    spacing_ = spacing > 0 ? spacing : 1;
    setNeedsLayout();
}

void CarouselView::setWrapEnabled(bool wrap) {
    wrap_ = wrap;
    // The two modes have different ranges: with 5 items, 4.6 is valid when wrapping but becomes 4
    // once wrapping is off.
    offset_ = normalised(offset_);
    setNeedsLayout();
}

double CarouselView::normalised(double offset) const {
    if (count_ <= 0) return 0;
    auto n = static_cast<double>(count_);
    if (wrap_) {
        // fmod keeps the sign of the offset, so a negative result needs one more turn: -0.5 with 5
        // items becomes 4.5.
        double m = std::fmod(offset, n);
        return m < 0 ? m + n : m;
    }
    return std::clamp(offset, 0.0, n - 1);
}

std::int64_t CarouselView::currentItemIndex() const {
    if (count_ <= 0) return -1;
    // Halves round up here, so 2.5 makes item 3 current. Rounding can reach the count when
    // wrapping: 4.6 of 5 items gives 5, which the modulo turns into item 0.
    auto i = static_cast<std::int64_t>(std::llround(offset_));
    return wrap_ ? ((i % count_) + count_) % count_ : std::clamp<std::int64_t>(i, 0, count_ - 1);
}

void CarouselView::offsetChanged() {
    setNeedsLayout();
    std::int64_t current = currentItemIndex();
    if (current != lastCurrent_) {
        // Landing on item 0 right after a load is taken as the starting state and not reported;
        // landing on another item is.
        bool first = lastCurrent_ < 0 && current == 0;
        lastCurrent_ = current;
        if (!first && current >= 0 && onCurrentItemIndexChanged) onCurrentItemIndexChanged(current);
    }
    if (onScroll) onScroll();
}

void CarouselView::setScrollOffset(double offset) {
    VELMOR_ASSERT_MAIN_THREAD();
    double next = normalised(offset);
    if (next == offset_ && loaded_) return;
    offset_ = next;
    offsetChanged();
}

void CarouselView::scrollToOffset(double offset, bool animated) {
    // Voids the pending end report of an earlier scroll. With animated scrolls at 0 s and 0.2 s,
    // the task at 0.4 s finds a newer generation and stays silent, and only the one at 0.6 s
    // reports.
    ++motionGeneration_;
    if (animated && onScrollAnimationStarted) onScrollAnimationStarted();
    setScrollOffset(offset);
    if (!animated) return;
    std::uint64_t generation = motionGeneration_;
    auto weak = std::weak_ptr<View>(weak_from_this());
    dispatch::main().after(kScrollDuration, [weak, generation] {
        auto self = std::static_pointer_cast<CarouselView>(weak.lock());
        if (!self || self->motionGeneration_ != generation) return;
        if (self->onScrollAnimationEnded) self->onScrollAnimationEnded();
    });
}

double CarouselView::offsetForItem(std::int64_t index) const {
    if (count_ <= 0) return 0;
    auto target = static_cast<double>(wrap_ ? ((index % count_) + count_) % count_
                                            : std::clamp<std::int64_t>(index, 0, count_ - 1));
    if (!wrap_) return target;
    // The shorter way round from where the carousel is.
    auto n = static_cast<double>(count_);
    // remainder() gives the nearest signed distance. From 9 of 10 items to item 0 it is 1, so the
    // answer is 10, outside the item range; setScrollOffset() brings it back to 0.
    double d = std::remainder(target - offset_, n);
    return offset_ + d;
}

void CarouselView::scrollToItem(std::int64_t index, bool animated) {
    scrollToOffset(offsetForItem(index), animated);
}

bool CarouselView::beginDrag() {
    if (!scrollEnabled_ || count_ == 0) return false;
    // A finger on the carousel takes over from a running scroll, whose end is then not reported.
    ++motionGeneration_;
    dragging_ = true;
    return true;
}

void CarouselView::dragBy(double dx) {
    if (!dragging_) return;
    // The distance between centres, so with 200 points a drag of -50 adds 0.25 to the offset.
    double w = itemWidth() * spacing_;
    if (w <= 0) return;
    // Content follows the finger: moving it left brings the next item in.
    setScrollOffset(offset_ - dx / w);
}

void CarouselView::endDrag(double velocity) {
    if (!dragging_) return;
    // Cleared before the snap, so the scroll callbacks already see isDragging() as false.
    dragging_ = false;
    double w = itemWidth();
    // At offset 2.2, with items 100 wide and a velocity of -400, this gives 2.2 + 1 = 3.2, which
    // snaps to item 3. A projection past either end is clamped or wrapped by setScrollOffset().
    double projected = offset_ - (w > 0 ? velocity * kDecelerationFactor / w : 0);
    scrollToOffset(std::round(projected), true);
}

std::vector<std::int64_t> CarouselView::indexesForVisibleItems() {
    // Brings shown_ up to date with the offset first; the map then gives the indexes in ascending
    // order.
    layoutIfNeeded();
    std::vector<std::int64_t> out;
    for (const auto& [i, v] : shown_) out.push_back(i);
    return out;
}

std::shared_ptr<View> CarouselView::itemView(std::int64_t index) {
    layoutIfNeeded();
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second;
}

std::int64_t CarouselView::indexOfItemView(const View& view) const {
    for (const auto& [i, v] : shown_) {
        // A hit on a view nested inside an item counts as that item.
        if (v.get() == &view || view.isDescendantOf(v.get())) return i;
    }
    return -1;
}

std::int64_t CarouselView::indexOfItemAt(Point windowPoint) const {
    const auto& shown = contentView_->subviews();
    // Walks backwards because later subviews lie in front, which matters when a transform makes
    // items overlap.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const auto& v = *it;
        if (v->isHidden() || !v->bounds().contains(v->convertPointFromView(windowPoint, nullptr))) continue;
        if (auto i = indexOfItemView(*v); i >= 0) return i;
    }
    return -1;
}

void CarouselView::setUp() {
    View::setUp();
    addSubview(contentView_);
    auto weak = std::static_pointer_cast<CarouselView>(shared_from_this());
    itemTaps_ = std::make_shared<ItemTaps>(weak);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->setDelegate(itemTaps_);
    // The local above is a strong pointer despite its name. The action captures this weak copy,
    // since the carousel holds the recogniser and a strong capture would form a cycle.
    std::weak_ptr<CarouselView> self = weak;
    tap->addAction([self](GestureRecognizer& g) {
        auto carousel = self.lock();
        if (carousel && g.state() == GestureState::Ended) carousel->itemTapped(carousel->itemTaps_->index);
    });
    addGestureRecognizer(*this, tap);
}

void CarouselView::layoutSubviews() {
    Rect b = bounds();
    contentView_->setFrame(Rect(Point{0, 0}, b.size));
    auto ds = dataSource_.lock();
    double w = itemWidth();
    const double step = w * spacing_;
    // Items within half the width (plus one on each side) of the centre are shown.
    double radius = step > 0 ? std::ceil(b.size.width / step / 2) + 1 : 1;
    std::set<std::int64_t> wanted;
    if (count_ > 0) {
        auto n = static_cast<double>(count_);
        for (std::int64_t i = 0; i < count_; ++i) {
            double d = static_cast<double>(i) - offset_;
            if (wrap_) d = std::remainder(d, n);
            if (std::abs(d) <= radius) wanted.insert(i);
        }
    }
    // Views that leave are pooled before new items are filled, so they can be reused in this same
    // pass.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        pool_.push_back(it->second);
        it = shown_.erase(it);
    }
    for (auto i : wanted) {
        // Creates an empty slot for a new index, which the lines below fill before the pass goes
        // on.
        auto& v = shown_[i];
        if (!v) {
            std::shared_ptr<View> reusing;
            if (!pool_.empty()) {
                reusing = pool_.back();
                pool_.pop_back();
            }
            // The pooled view is already out of the pool: if the data source answers with another
            // one, the carousel no longer holds it.
            v = ds ? ds->viewForItem(*this, i, reusing) : nullptr;
            // A blank view stands in when there is none, as the loops over shown_ use the pointers
            // unchecked.
            if (!v) v = ui::make<View>(Rect(0, 0, w, b.size.height));
            contentView_->addSubview(v);
        }
        // Worked out for items already on screen too, since each scroll changes their distance.
        // Item 3 at offset 2.5 with a step of 100 sits 50 points right of the centre.
        double d = static_cast<double>(i) - offset_;
        if (wrap_) d = std::remainder(d, static_cast<double>(count_));
        v->setCenter(Point{b.size.width / 2, b.size.height / 2});
        v->setTransform(itemTransform ? itemTransform(d) : AffineTransform::makeTranslation(d * step, 0));
    }
}

void CarouselView::itemTapped(std::int64_t index) {
    // Checked again because a reload between touch and release may have left fewer items.
    if (index < 0 || index >= count_) return;
    // The callbacks may drop the last outside reference; this keeps the carousel alive until the
    // method returns.
    auto keep = shared_from_this();
    // Scrolls first, so onItemTapped finds the tapped item already current.
    if (index != currentItemIndex()) scrollToItem(index, true);
    if (onItemTapped) onItemTapped(index);
}

}  // namespace ui
