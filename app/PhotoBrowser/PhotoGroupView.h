// The full-screen photo browser of a record: a plain view that adds itself over a container,
// grows the tapped photo from its thumbnail over a darkened picture of the screen, pages
// through the photos (20 points apart) with a strip of thumbnails along the bottom, zooms,
// shares on a long press and closes back onto its thumbnail by a tap, a drag or the back
// key (before the screen under it goes back). Nothing holds it but its container. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "PhotoBrowser/PhotoGroupCell.h"
#include "PhotoBrowser/PhotoGroupItem.h"
#include "ui/BackHandler.h"
#include "ui/CarouselView.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

// What a released drag does.
struct PhotoDragDecision {
    bool close = false;
    bool upward = false;
};

class PhotoGroupView : public ui::View,
                       public ui::ScrollViewDelegate,
                       public ui::CarouselDataSource,
                       public ui::BackHandler {
public:
    // None for an empty list.
    static std::shared_ptr<PhotoGroupView> initWithGroupItems(const std::vector<PhotoGroupItemPtr>& items);
    explicit PhotoGroupView(std::vector<PhotoGroupItemPtr> items);
    std::string className() const override { return "PhotoGroupView"; }

    const std::vector<PhotoGroupItemPtr>& groupItems() const { return groupItems_; }
    std::int64_t fromItemIndex = 0;
    std::int64_t currentPage() const;
    bool blurEffectBackground() const { return blurEffectBackground_; }
    bool isPresented() const { return isPresented_; }
    const std::vector<std::shared_ptr<PhotoGroupCell>>& cells() const { return cells_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::CarouselView>& carousel() const { return carousel_; }
    const std::shared_ptr<ui::ImageView>& background() const { return background_; }
    const std::shared_ptr<ui::ImageView>& blurBackground() const { return blurBackground_; }
    const gfx::ImagePtr& snapshotImage() const { return snapshotImage_; }

    void presentFromImageView(const std::shared_ptr<ui::View>& fromView,
                              const std::shared_ptr<ui::View>& container, bool animated,
                              std::function<void()> completion);
    void dismissAnimated(bool animated, std::function<void()> completion);
    void dismiss();
    // The back key closes the browser as a tap does; once closing, it takes the back and
    // starts nothing new.
    bool handleBack() override;
    std::shared_ptr<PhotoGroupCell> cellForPage(std::int64_t page) const;
    std::shared_ptr<PhotoGroupCell> dequeueReusableCell();
    void updateCellsForReuse();
    void cancelAllImageLoad();
    void doubleTap(ui::Point locationInImageView);
    void longPress();
    void pan(ui::PanGestureRecognizer& gesture);

    // The pure rules.
    static bool isOlderModel(const std::string& machine);
    static PhotoDragDecision dragDecision(double dy, double velocityY);
    static double backgroundAlphaForDrag(double dy);
    static double throwDuration(double distance, double velocityY);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    std::int64_t numberOfItems(ui::CarouselView& carousel) override;
    std::shared_ptr<ui::View> viewForItem(ui::CarouselView& carousel, std::int64_t index,
                                          std::shared_ptr<ui::View> reusing) override;

protected:
    void setUp() override;

private:
    void pageScrolled();
    void stripScrolled();
    void stripSelected(std::int64_t index);
    void presented(std::function<void()> completion);
    void removeFromContainer();

    std::vector<PhotoGroupItemPtr> groupItems_;
    bool blurEffectBackground_ = true;
    std::weak_ptr<ui::View> fromView_;
    std::weak_ptr<ui::View> toContainerView_;
    gfx::ImagePtr snapshotImage_;
    gfx::ImagePtr snapshorImageHideFromView_;
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::ImageView> blurBackground_;
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::CarouselView> carousel_;
    std::vector<std::shared_ptr<PhotoGroupCell>> cells_;
    std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
    ui::Point panGestureBeginPoint_{0, 0};
    bool isPresented_ = false;
    bool isClosing_ = false;
    bool isScrollViewInScroll_ = false;
    bool isCarouselInScroll_ = false;
};
