// The home list's header: a paged strip of the children's covers filling the header,
// the avatar carousel band near its top, two text cards at its bottom edge (the
// current child's and a second one for cross-fades while the strip moves) and the
// add-child button. It stretches upwards while the list is pulled down and keeps the
// cover pinned while the list scrolls up. Taps, praise and the add button go to its
// delegate, the home screen. Made in code only. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "ViewControllers/Home/HomeTopContentView.h"
#include "json/Json.h"
#include "ui/Button.h"
#include "ui/CarouselView.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

class HomeTableHeaderView;

class HomeTableHeaderViewDelegate {
public:
    virtual ~HomeTableHeaderViewDelegate() = default;
    virtual void homeTableHeaderViewDidSelectIndex(HomeTableHeaderView& header, std::int64_t index) = 0;
    virtual void cycleScrollViewDidScroll(HomeTableHeaderView& header, ui::Point offset) = 0;
    virtual void zanButtonAction() = 0;
    virtual void homeTopViewTapAction() = 0;
    virtual void addChildButtonAction() = 0;
    // The cover strip came to rest after a finger or an animation moved it.
    virtual void cycleScrollViewDidEndScrolling(HomeTableHeaderView& /*header*/) {}
};

// One cover page: an image view filling the cell, aspect fill, clipped.
class HomeTableHeaderViewCell : public ui::CollectionViewCell {
public:
    explicit HomeTableHeaderViewCell(ui::Rect frame = {}) : ui::CollectionViewCell(frame) {}
    std::string className() const override { return "HomeTableHeaderViewCell"; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    virtual void setupImageView();
    void layoutSubviews() override;

protected:
    void setUp() override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
};

class HomeTableHeaderView : public ui::View,
                            public ui::CollectionViewDataSource,
                            public ui::CollectionViewDelegate,
                            public HomeTopContentViewDelegate {
public:
    static constexpr const char* kCellId = "cycleCell";

    explicit HomeTableHeaderView(ui::Rect frame);
    std::string className() const override { return "HomeTableHeaderView"; }

    const std::string& ID() const { return id_; }
    std::shared_ptr<HomeTableHeaderViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HomeTableHeaderViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ui::CollectionView>& mainView() const { return mainView_; }
    const std::shared_ptr<ui::FlowLayout>& flowLayout() const { return flowLayout_; }
    const std::shared_ptr<ui::CarouselView>& avatarCarousel() const { return avatarCarousel_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<HomeTopContentView>& preOrnextHomeTopContentView() const { return preOrNext_; }
    const std::shared_ptr<HomeTopContentView>& currentHomeTopContentView() const { return current_; }
    // Handing out the rows for change, or replacing them, makes the cards read them again.
    std::vector<json::Value>& attention() {
        ++rowsGeneration_;
        return attention_;
    }
    void setAttention(std::vector<json::Value> a) {
        attention_ = std::move(a);
        ++rowsGeneration_;
    }
    const std::shared_ptr<ui::Button>& addChildButton() const { return addChildButton_; }
    // The strip's page: the screen's width, read once when the header was built.
    double pageWidth() const { return pageWidth_; }
    // The child whose cover the strip shows (the nearest page): the card in the middle, which the
    // carousel follows.
    std::int64_t stripPage() const;

    // Built once, right after the view is made (needs a shared owner).
    virtual void setupMainView();
    void layoutSubviews() override;
    virtual void layoutThemeHeaderViewForScrollViewOffset(ui::Point offset);

    std::int64_t numberOfItems(ui::CollectionView& view, std::int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override;
    void didSelectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    virtual void addChildButtonAction();
    virtual void homeTopViewTapAction();
    void zanButtonAction() override;

private:
    // What a card was last filled with here: refilling it with the same unchanged row on every
    // move of the strip would only spend the frame.
    struct CardFill {
        std::size_t row = static_cast<std::size_t>(-1);
        std::uint64_t rowsGeneration = 0;
        std::uint64_t cardChanges = 0;
    };
    void fillCard(HomeTopContentView& card, CardFill& last, std::size_t row);

    std::string id_ = kCellId;
    double pageWidth_ = 0;
    std::weak_ptr<HomeTableHeaderViewDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> mainView_;
    std::shared_ptr<ui::FlowLayout> flowLayout_;
    std::shared_ptr<ui::CarouselView> avatarCarousel_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<HomeTopContentView> preOrNext_;
    std::shared_ptr<HomeTopContentView> current_;
    std::vector<json::Value> attention_;
    std::uint64_t rowsGeneration_ = 1;
    CardFill currentFill_, preOrNextFill_;
    std::shared_ptr<ui::Button> addChildButton_;
};

// Makes a header with its views built.
[[nodiscard]] std::shared_ptr<HomeTableHeaderView> makeHomeTableHeaderView(ui::Rect frame);
