/*
 * Turns the horizontal offset of the cover strip into everything else the header shows. Each move
 * of the strip reaches scrollViewDidScroll, which fills and cross-fades the two text cards, moves
 * the carousel and tells the delegate. The rows in attention_ feed both covers and cards, and a
 * generation counter tells the cards when to read them again. Vertical movement of the list comes
 * in separately through layoutThemeHeaderViewForScrollViewOffset, which resizes the container and
 * lays out again. The subviews exist only after setupMainView, so headers should come from
 * makeHomeTableHeaderView.
 */
#include "ViewControllers/Home/HomeTableHeaderView.h"

#include <algorithm>
#include <cmath>

#include "Reusable/Constants.h"
#include "ViewControllers/Home/HomeCell.h"
#include "ViewControllers/Home/HomeRules.h"
#include "ui/GestureRecognizer.h"
#include "ui/Nib.h"
#include "webimage/ImageView+WebCache.h"

namespace {

// Registers the nib on first use. If loading still fails, the card is built in code at screen
// width, so the caller gets a card either way.
std::shared_ptr<HomeTopContentView> makeCard() {
    if (!ui::Nib::exists(kHomeTopContentViewNib)) registerHomeTopContentViewNib();
    auto card = ui::Nib::loadView<HomeTopContentView>(kHomeTopContentViewNib);
    if (card.ok()) return card.value();
    auto fallback = ui::make<HomeTopContentView>();
    fallback->buildViews(screenWidth());
    return fallback;
}

}  // namespace

// --- HomeTableHeaderViewCell -----------------------------------------------------------

void HomeTableHeaderViewCell::setUp() {
    ui::CollectionViewCell::setUp();
    setupImageView();
}

void HomeTableHeaderViewCell::setupImageView() {
    imageView_ = ui::make<ui::ImageView>(bounds());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    addSubview(imageView_);
}

void HomeTableHeaderViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    // The image view is made in setUp, so a layout pass before that finds none.
    if (imageView_) imageView_->setFrame(bounds());
}

// --- HomeTableHeaderView ---------------------------------------------------------------

HomeTableHeaderView::HomeTableHeaderView(ui::Rect frame) : ui::View(frame) {}

// Building is a second step because setupMainView calls shared_from_this, which needs the shared
// owner that a constructor does not have yet.
std::shared_ptr<HomeTableHeaderView> makeHomeTableHeaderView(ui::Rect frame) {
    auto header = ui::make<HomeTableHeaderView>(frame);
    header->setupMainView();
    return header;
}

void HomeTableHeaderView::setupMainView() {
    // Offsets are divided by this width to get pages, while a page is as wide as the header's
    // frame. The two agree only when the header spans the screen.
    pageWidth_ = screenWidth();
    const double W = pageWidth_;
    auto self = std::static_pointer_cast<HomeTableHeaderView>(shared_from_this());
    flowLayout_ = std::make_shared<ui::FlowLayout>();
    flowLayout_->scrollDirection = ui::ScrollDirection::Horizontal;
    // Any gap between covers would add up page by page and pull offsets away from whole multiples
    // of the page width.
    flowLayout_->minimumLineSpacing = 0;
    flowLayout_->minimumInteritemSpacing = 0;
    flowLayout_->itemSize = frame().size;

    scrollView_ = ui::make<ui::ScrollView>(bounds());
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->setAccessibilityIdentifier("home.header.container");
    addSubview(scrollView_);

    mainView_ = ui::make<ui::CollectionView>(bounds(), flowLayout_);
    mainView_->setBackgroundColor(ui::Color::clear());
    mainView_->setPagingEnabled(true);
    mainView_->setBounces(false);
    // A move to another cover passes the offsets between: cards, carousel and title follow.
    mainView_->setTravelsOnClock(true);
    mainView_->setShowsHorizontalScrollIndicator(false);
    mainView_->setShowsVerticalScrollIndicator(false);
    mainView_->setAccessibilityIdentifier("home.header.strip");
    mainView_->registerClass<HomeTableHeaderViewCell>(id_);
    mainView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    mainView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    scrollView_->addSubview(mainView_);

    avatarCarousel_ = ui::make<ui::CarouselView>(ui::Rect{0, 20, W, 60});
    avatarCarousel_->setItemWidth(76);
    // Only code moves it (with the strip); its taps stay.
    avatarCarousel_->setScrollEnabled(false);
    avatarCarousel_->setBackgroundColor(ui::Color::clear());
    avatarCarousel_->setAccessibilityIdentifier("home.header.carousel");
    scrollView_->addSubview(avatarCarousel_);

    const double h = scrollView_->frame().size.height;
    // Both cards start in the same place at the bottom edge and report to this header. They keep
    // their roles for good: a page change swaps their contents and alpha, never the pointers.
    for (auto* slot : {&preOrNext_, &current_}) {
        auto card = makeCard();
        card->setFrame({0, h - HomeTopContentView::kHeight, W, HomeTopContentView::kHeight});
        card->setDelegate(std::weak_ptr<HomeTopContentViewDelegate>(self));
        card->setUserInteractionEnabled(true);
        card->setBackgroundColor(ui::Color::clear());
        scrollView_->addSubview(card);
        *slot = card;
    }
    preOrNext_->setAlpha(0);
    preOrNext_->setAccessibilityIdentifier("home.header.otherCard");
    current_->setAlpha(1);
    current_->setAccessibilityIdentifier("home.header.card");

    addChildButton_ =
        ui::make<ui::Button>(ui::Rect{(W - 180) * 0.5, h - 60, 180, 36}, ui::ButtonType::Custom);
    addChildButton_->layer().cornerRadius = 18;
    addChildButton_->setClipsToBounds(true);
    addChildButton_->setTitle(std::string("添加小孩"));
    addChildButton_->setTitleColor(ui::Color::fromHex("fcbd00"));
    addChildButton_->setBackgroundColor(ui::Color::white());
    addChildButton_->setAccessibilityIdentifier("home.header.addChild");
    // The button belongs to the header, so a strong capture here would keep both alive in a cycle.
    std::weak_ptr<HomeTableHeaderView> weak = self;
    addChildButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->addChildButtonAction();
        },
        ui::ControlEvent::TouchUpInside);
    scrollView_->addSubview(addChildButton_);
}

void HomeTableHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    // A layout pass can come before setupMainView, when there is nothing to place.
    if (!scrollView_) return;
    const double W = pageWidth_;
    const auto sb = scrollView_->bounds();
    mainView_->setFrame(sb);
    // The layout is invalidated only when the item size really differs, which spares the strip a
    // rebuild on ordinary passes.
    if (flowLayout_->itemSize != scrollView_->frame().size) {
        flowLayout_->itemSize = scrollView_->frame().size;
        flowLayout_->invalidateLayout();
    }
    auto carousel = avatarCarousel_->frame();
    // Keeps the carousel a fixed distance from the bottom edge. With a width of 375 and a height
    // of 345 it sits at 64; stretched by 100 it moves to 164. This replaces the y given in
    // setupMainView.
    carousel.origin.y = mainView_->frame().size.height - W + 94;
    avatarCarousel_->setFrame(carousel);
    const double h = scrollView_->frame().size.height;
    // Cards and button are placed from the bottom too, so they stay on the header's lower edge as
    // the container grows or shrinks.
    for (const auto& card : {current_, preOrNext_}) {
        auto f = card->frame();
        f.origin.y = h - f.size.height;
        card->setFrame(f);
    }
    auto button = addChildButton_->frame();
    button.origin.y = h - 60;
    addChildButton_->setFrame(button);
}

void HomeTableHeaderView::layoutThemeHeaderViewForScrollViewOffset(ui::Point offset) {
    const double y = offset.y;
    // At a width of 375 the accepted range is -254 to 291. Outside it the header keeps its last
    // geometry.
    if (y < -254 || y > pageWidth_ * 0.92 - 64 + 10) return;
    const auto size = frame().size;
    // The 0.01 makes this size differ from the container's, so the comparison in layoutSubviews
    // fails, sets the exact size and invalidates the layout.
    flowLayout_->itemSize = {size.width, size.height - y - 0.01};
    // Origin and height change by opposite amounts, which fixes the bottom edge. For a header 345
    // high, y = -100 gives origin -100 and height 445, and y = 50 gives 50 and 295; both end at
    // 345.
    scrollView_->setFrame({0, y, size.width, size.height - y});
    mainView_->setFrame({0, y, size.width, size.height - y});
    static const ui::Color behindCovers = ui::Color::fromHex("f1f1f1");
    scrollView_->setBackgroundColor(behindCovers);
    // While stretched, the container reaches above the header's own bounds and must stay visible
    // there.
    setClipsToBounds(false);
    // Called directly so that the strip, cards, carousel and button follow within the same scroll
    // step. It also puts the strip back on the container's bounds.
    layoutSubviews();
}

std::int64_t HomeTableHeaderView::numberOfItems(ui::CollectionView& /*view*/, std::int64_t /*section*/) {
    // Without children there is still one page, which cellForItem fills with a placeholder.
    return attention_.empty() ? 1 : static_cast<std::int64_t>(attention_.size());
}

std::shared_ptr<ui::CollectionViewCell> HomeTableHeaderView::cellForItem(ui::CollectionView& view,
                                                                         const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<HomeTableHeaderViewCell>(view.dequeueReusableCell(id_, indexPath));
    if (!cell) return view.dequeueReusableCell(id_, indexPath);
    const auto& image = cell->imageView();
    if (attention_.empty()) {
        // A reused cell may still be loading an earlier child's cover, which would replace the
        // placeholder when it arrived.
        ui::cancelCurrentImageLoad(*image);
        image->setImageNamed("nodate01-1");
        return cell;
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The rows can be replaced before the strip reloads, so an index past the end gets an empty
    // cover address.
    const std::string cover =
        row < attention_.size() ? json::getString(home::member(attention_[row], "CoverUrl")) : std::string();
    setHomeAvatar(image, cover, "homeDefaultPage");
    image->setClipsToBounds(true);
    image->setUserInteractionEnabled(true);
    // One tap recogniser per reused image view.
    if (ui::gestureRecognizers(*image).empty()) {
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        std::weak_ptr<HomeTableHeaderView> weak =
            std::static_pointer_cast<HomeTableHeaderView>(shared_from_this());
        tap->addTarget(weak, [weak](ui::GestureRecognizer& g) {
            if (g.state() != ui::kGestureRecognized) return;
            if (auto s = weak.lock()) s->homeTopViewTapAction();
        });
        ui::addGestureRecognizer(*image, tap);
    }
    return cell;
}

void HomeTableHeaderView::didSelectItem(ui::CollectionView& /*view*/, const ui::IndexPath& indexPath) {
    if (auto d = delegate()) d->homeTableHeaderViewDidSelectIndex(*this, indexPath.row);
}

// Skips the refill when row, rows generation and the card's own change count all match the last
// fill. The count is stored after filling, so a later change to the card from elsewhere forces a
// refill. The first call always fills, since the generation starts at 1 and the record at 0. The
// row must be within attention_.
void HomeTableHeaderView::fillCard(HomeTopContentView& card, CardFill& last, std::size_t row) {
    if (last.row == row && last.rowsGeneration == rowsGeneration_ && last.cardChanges == card.changeCount())
        return;
    const auto t = home::cardTexts(attention_[row]);
    card.initViewWithData(t.age, t.heightAndWeight, t.record, t.happiness, t.ranking, t.zanStatus);
    last = {row, rowsGeneration_, card.changeCount()};
}

// Rounds to the nearest page, unlike the fade in scrollViewDidScroll, which truncates: offset 600
// at width 375 is 1.6, so page 2, or page 1 if there are only two children. Returns -1 with no
// children or no width.
std::int64_t HomeTableHeaderView::stripPage() const {
    if (!(pageWidth_ > 0) || attention_.empty()) return -1;
    const auto page = static_cast<std::int64_t>(std::lround(mainView_->contentOffset().x / pageWidth_));
    return std::clamp<std::int64_t>(page, 0, static_cast<std::int64_t>(attention_.size()) - 1);
}

void HomeTableHeaderView::scrollViewDidScroll(ui::ScrollView& strip) {
    // The strip holds its delegate, this header, for the length of the call.
    const double W = pageWidth_;
    const std::size_t n = attention_.size();
    const double ratio = strip.contentOffset().x / W;
    if (n == 0) return;
    const double page = std::trunc(ratio);
    const double frac = ratio - page;
    // Past the last page there is no next row to fade in: with three children 2.0 is handled, but
    // 2.2 would ask for row 3.
    const bool lastBeyond = page == static_cast<double>(n - 1) && frac > 0;
    // At ratio 1.4 the current card shows row 1 at alpha 0.6 and the other row 2 at 0.4. On a
    // whole page the neighbour is the previous row at alpha 0. Requiring a ratio above zero keeps
    // p - 1 from wrapping, because page 0 then has a fraction. Outside this range the cards stay
    // as they were.
    if (ratio > 0 && page < static_cast<double>(n) && !lastBeyond) {
        const auto p = static_cast<std::size_t>(page);
        const std::size_t neighbour = frac > 0 ? p + 1 : p - 1;
        fillCard(*preOrNext_, preOrNextFill_, neighbour);
        fillCard(*current_, currentFill_, p);
        preOrNext_->setAlpha(std::abs(frac));
        current_->setAlpha(1 - std::abs(frac));
    }
    // The carousel takes the offset in pages, so one cover's travel moves it by one avatar.
    avatarCarousel_->scrollToOffset(strip.contentOffset().x / W, false);
    if (auto d = delegate()) d->cycleScrollViewDidScroll(*this, strip.contentOffset());
}

void HomeTableHeaderView::scrollViewDidEndDragging(ui::ScrollView& /*strip*/, bool willDecelerate) {
    // When the strip goes on gliding, scrollViewDidEndDecelerating reports the rest instead, so
    // the delegate hears of it once.
    if (willDecelerate) return;
    if (auto d = delegate()) d->cycleScrollViewDidEndScrolling(*this);
}

void HomeTableHeaderView::scrollViewDidEndDecelerating(ui::ScrollView& /*strip*/) {
    if (auto d = delegate()) d->cycleScrollViewDidEndScrolling(*this);
}

// Moves made by code end here, with no drag or glide to report them.
void HomeTableHeaderView::scrollViewDidEndScrollingAnimation(ui::ScrollView& /*strip*/) {
    if (auto d = delegate()) d->cycleScrollViewDidEndScrolling(*this);
}

void HomeTableHeaderView::addChildButtonAction() {
    if (auto d = delegate()) d->addChildButtonAction();
}

void HomeTableHeaderView::homeTopViewTapAction() {
    if (auto d = delegate()) d->homeTopViewTapAction();
}

// Arrives from either card and does not say which, so the delegate must work out the child itself,
// for example from stripPage.
void HomeTableHeaderView::zanButtonAction() {
    if (auto d = delegate()) d->zanButtonAction();
}
