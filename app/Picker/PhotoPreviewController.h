// The picker's full-screen preview: one zoomable page per photo with its shooting date.
// From the grid it shows the album (or the selection) with a select button and a done bar;
// opened for a composer's chosen photos (guide mode) it shows a white bar with "返回" and
// "删除" and a strip of small thumbnails of every page. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Picker/AssetModel.h"
#include "ui/Button.h"
#include "ui/CarouselView.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

// Shows one photo in a zooming scroll view, as a reusable page of the preview. The cell inherits
// ScrollViewDelegate itself, so viewForZooming and scrollViewDidZoom are answered from its own
// members and no separate delegate object has to be kept alive.
class PhotoPreviewCell : public ui::CollectionViewCell, public ui::ScrollViewDelegate {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "PhotoPreviewCell"; }

    // The reference is to the member itself, so it shows another photo once the cell is given one.
    // Copy the pointer to keep a model beyond that.
    const AssetModelPtr& model() const { return model_; }
    void setModel(const AssetModelPtr& model);
    // Empty until somebody sets it, and calling an empty std::function throws, so it has to be
    // tested first. A closure that holds the page strongly would tie the page to a cell inside its
    // own collection view.
    std::function<void()> singleTapGestureBlock;
    const std::string& creatTime() const { return creatTime_; }

    std::shared_ptr<ui::ScrollView> scrollView();
    std::shared_ptr<ui::View> imageContainerView();
    std::shared_ptr<ui::ImageView> imageView();
    std::shared_ptr<ui::Label> creatTimeLabel();
    void resizeSubviews();
    void doubleTap(ui::Point pointInImageView);

    std::shared_ptr<ui::View> viewForZooming(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    AssetModelPtr model_;
    std::string creatTime_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> imageContainerView_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> creatTimeLabel_;
    // The size the photo was last laid out for.
    ui::Size laidOutSize_;
    // Starts at the invalid id, so a cell that has asked for nothing cannot be mistaken for one
    // with a request running. Cells are reused, which makes it matter which photo an answer
    // belongs to.
    media::ImageRequestId request_ = media::kInvalidImageRequestId;
};

// Feeds two scrolling views over the same photos: the collection view with the full pages and the
// carousel with the strip. The two numberOfItems overloads differ only in the view they take, and
// that type decides which view is being answered. Indexes are signed 64-bit throughout, while the
// vectors' sizes are unsigned, so comparisons need a cast.
class PhotoPreviewController : public ui::ViewController,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate,
                               public ui::CarouselDataSource {
public:
    std::string className() const override { return "PhotoPreviewController"; }

    // A plain public member: assigning it runs no code of the page, whereas photos can be replaced
    // from outside only through setPhotos.
    std::vector<AssetModelPtr> models;
    const std::vector<gfx::ImagePtr>& photos() const { return photos_; }
    void setPhotos(std::vector<gfx::ImagePtr> photos);
    // Answers from a flag of its own and not from the vector's size, so "was given photos" and
    // "has photos left" stay separate questions.
    bool hasPhotos() const { return photosSet_; }
    std::int64_t currentIndex = 0;
    bool canDeleteAllPhotos = false;
    bool isSelectOriginalPhoto = false;
    bool isBottomGuidePhoto = false;
    // These callbacks start empty, so each needs a test before it is called. The first two pass a
    // single bool; the preview-type one hands over the pictures and their assets as well.
    std::function<void(bool)> backButtonClickBlock;
    std::function<void(bool)> okButtonClickBlock;
    std::function<void(const std::vector<gfx::ImagePtr>&, const std::vector<PickerAsset>&)>
        okButtonClickBlockWithPreviewType;

    // The view pointers start out null, so a caller that asks before the page has built its views
    // gets null. Each accessor returns a shared_ptr by value, which keeps the view alive for as
    // long as the caller holds it.
    std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
    std::shared_ptr<ui::CarouselView> carousel() const { return carousel_; }
    std::shared_ptr<ui::View> naviBar() const { return naviBar_; }
    std::shared_ptr<ui::View> toolBar() const { return toolBar_; }
    std::shared_ptr<ui::Button> selectButton() const { return selectButton_; }
    std::shared_ptr<ui::Button> okButton() const { return okButton_; }
    std::shared_ptr<ui::Button> originalPhotoButton() const { return originalPhotoButton_; }
    std::shared_ptr<ui::Label> originalPhotoLable() const { return originalPhotoLable_; }
    std::shared_ptr<ui::Label> notifierBar() const { return notifierBar_; }
    std::shared_ptr<ui::View> customNavigationBar();
    std::int64_t currentNum() const { return currentNum_; }
    bool isHideNaviBar() const { return isHideNaviBar_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::int64_t numberOfItems(ui::CollectionView& view, std::int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override;
    // The scroll callbacks concern the paging view. The carousel reports its movement through its
    // own function members, which connectThumbnailStrip fills in.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    std::int64_t numberOfItems(ui::CarouselView& carousel) override;
    std::shared_ptr<ui::View> viewForItem(ui::CarouselView& carousel, std::int64_t index,
                                          std::shared_ptr<ui::View> reusing) override;

    void back();
    void select();
    void originalPhotoButtonClick();
    void okButtonClick();
    void leftBtnOnClick();
    void rightBtnOnClick();
    void singleTap();
    // The strip's rules: the nearest item to a fractional offset.
    static std::int64_t nearestStripItem(double offset, std::int64_t count);
    // The page whose centre a page scroller's offset has reached.
    static std::int64_t pageForOffset(double offsetX, double pageWidth);

private:
    void configCollectionView();
    void configCustomNaviBar();
    void configBottomToolBar();
    void configStrip();
    void refreshNaviBarAndBottomBarState();
    void showPhotoBytes();
    // This and stripItemTapped have the signatures that connectThumbnailStrip takes as `scrolled`
    // and `tapped`. Both are private, so their member pointers can be formed only inside the
    // class.
    void stripDidScroll();
    void stripItemTapped(std::int64_t index);
    void jumpToPage(std::int64_t index);
    void reloadAfterDeletion();
    AssetModelPtr currentModel() const;

    std::vector<gfx::ImagePtr> photos_;
    bool photosSet_ = false;
    std::vector<PickerAsset> assetsTemp_;
    std::int64_t currentNum_ = 0;
    // The pair has the shape of connectThumbnailStrip's pagesInScroll and stripInScroll. While the
    // first is up, an animation of the strip does not raise the second, which keeps pages and
    // strip from moving each other in a loop.
    bool isScrollViewInScroll_ = false;
    bool isCarouselInScroll_ = false;
    bool isHideNaviBar_ = false;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::View> naviBar_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> selectButton_;
    std::shared_ptr<ui::Label> notifierBar_;
    std::shared_ptr<ui::View> toolBar_;
    std::shared_ptr<ui::Button> originalPhotoButton_;
    std::shared_ptr<ui::Label> originalPhotoLable_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<ui::ImageView> numberImageView_;
    std::shared_ptr<ui::Label> numberLable_;
    std::shared_ptr<ui::CarouselView> carousel_;
    std::shared_ptr<ui::View> customNavigationBar_;
};
