// One page of the photo browser: a zoomable page that shows the thumbnail while the photo
// loads, a progress ring while a download runs and a retry button after a failed one, then
// the photo fitted to the page's width. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "PhotoBrowser/PhotoGroupItem.h"
#include "photos/PhotoLibrary.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

// The download ring: a 40-point disc with a white arc up to `strokeEnd` (0..1).
class PhotoProgressRing : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "PhotoProgressRing"; }
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double end) {
        strokeEnd_ = end;
        setNeedsDisplay();
    }

private:
    double strokeEnd_ = 0;
};

class PhotoGroupCell : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    using ui::ScrollView::ScrollView;
    std::string className() const override { return "PhotoGroupCell"; }

    const PhotoGroupItemPtr& item() const { return item_; }
    void setItem(const PhotoGroupItemPtr& item);
    std::int64_t page = -1;
    const std::shared_ptr<ui::View>& imageContainerView() const { return imageContainerView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<PhotoProgressRing>& progressLayer() const { return progressLayer_; }
    const std::shared_ptr<ui::Button>& tryAgainBtn() const { return tryAgainBtn_; }

    void setThumbImageFrame();
    // The layout step: always both, in this order, without implicit animations.
    void resizeSubviewSize();
    void setLargeImageFrame();
    void tryAgainBtnOnclick();
    // Progress of a download as the ring shows it (single precision, clamped).
    static float ringProgress(std::int64_t received, std::int64_t expected);

    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    void startDownload();
    void showLoaded(const gfx::ImagePtr& image);

    PhotoGroupItemPtr item_;
    std::shared_ptr<ui::View> imageContainerView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<PhotoProgressRing> progressLayer_;
    std::shared_ptr<ui::Button> tryAgainBtn_;
    media::ImageRequestId libraryRequest_ = media::kInvalidImageRequestId;
};
