// A row of item views around a current one, moved by a fractional scroll
// offset in items (2.5: halfway between items 2 and 3). Each shown item gets
// the transform that the itemTransform callback answers for its offset from
// the centre (default: side by side, itemWidth apart). Item views that leave
// the screen come back to the data source for reuse. Drags snap to an item
// when released; animated scrolls take their final offset at once and report
// their end after kScrollDuration on the clock. A tap on an item is the
// carousel's own tap recogniser's, so a tap recogniser around the carousel
// (a screen closed by a tap) does not hear it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

class CarouselView;

class CarouselDataSource {
public:
    virtual ~CarouselDataSource() = default;
    virtual std::int64_t numberOfItems(CarouselView& carousel) = 0;
    // `reusing`: a view that left the screen, to fill again, or none.
    virtual std::shared_ptr<View> viewForItem(CarouselView& carousel, std::int64_t index,
                                              std::shared_ptr<View> reusing) = 0;
};

class CarouselView : public View {
public:
    static constexpr double kScrollDuration = 0.4;
    // Items travelled per point-per-second of release velocity, per point of item width.
    static constexpr double kDecelerationFactor = 0.25;

    explicit CarouselView(Rect frame = {});
    std::string className() const override { return "CarouselView"; }

    void setDataSource(std::weak_ptr<CarouselDataSource> dataSource);
    void reloadData();
    std::int64_t numberOfItems() const { return count_; }

    // 0: the carousel's width.
    double itemWidth() const;
    void setItemWidth(double w);
    // Distance between item centres as a multiple of the item width (default 1).
    double itemSpacing() const { return spacing_; }
    void setItemSpacing(double spacing);
    bool isWrapEnabled() const { return wrap_; }
    void setWrapEnabled(bool wrap);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool v) { scrollEnabled_ = v; }

    double scrollOffset() const { return offset_; }
    // Clamped to the items (taken modulo the count when wrapping).
    void setScrollOffset(double offset);
    void scrollToOffset(double offset, bool animated);
    std::int64_t currentItemIndex() const;
    void scrollToItem(std::int64_t index, bool animated);
    // The nearest way round when wrapping.
    double offsetForItem(std::int64_t index) const;

    std::vector<std::int64_t> indexesForVisibleItems();
    std::shared_ptr<View> itemView(std::int64_t index);
    std::int64_t indexOfItemView(const View& view) const;
    // The front-most shown item under a point of the window, or -1.
    std::int64_t indexOfItemAt(Point windowPoint) const;

    // Offset: the item's index minus the scroll offset (the shorter way round when
    // wrapping). None: translated by offset x itemWidth.
    std::function<AffineTransform(double offset)> itemTransform;
    std::function<void(std::int64_t index)> onCurrentItemIndexChanged;
    std::function<void(std::int64_t index)> onItemTapped;
    // Every change of the scroll offset (drags, code, animated scrolls), after it is set.
    std::function<void()> onScroll;
    // An animated scroll begins (code or the snap after a drag), before the offset moves.
    std::function<void()> onScrollAnimationStarted;
    std::function<void()> onScrollAnimationEnded;

    // Drags in points along the row (tests, the UI driver and touches).
    bool beginDrag();
    void dragBy(double dx);
    // Snaps to the item the release velocity (points per second) carries it to.
    void endDrag(double velocity = 0);
    bool isDragging() const { return dragging_; }

    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    class ItemTaps;
    double normalised(double offset) const;
    void offsetChanged();
    void itemTapped(std::int64_t index);

    std::weak_ptr<CarouselDataSource> dataSource_;
    std::int64_t count_ = 0;
    bool loaded_ = false;
    double itemWidth_ = 0;
    double spacing_ = 1;
    bool wrap_ = false;
    bool scrollEnabled_ = true;
    double offset_ = 0;
    std::int64_t lastCurrent_ = -1;
    bool dragging_ = false;
    std::uint64_t motionGeneration_ = 0;
    std::map<std::int64_t, std::shared_ptr<View>> shown_;
    std::vector<std::shared_ptr<View>> pool_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<ItemTaps> itemTaps_;
};

}  // namespace ui
