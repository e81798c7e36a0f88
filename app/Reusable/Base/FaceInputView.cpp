#include "Reusable/Base/FaceInputView.h"

#include "Reusable/Base/EmojiPackageManager.h"
#include "Reusable/Base/UITextView+Emoji.h"
#include "Reusable/Constants.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kFaceCell = "FaceCell";
constexpr int kPageItems = 21;
constexpr int kColumns = 7;

double mainScreenWidth() {
    return ui::Screen::main().bounds.size.width;
}

std::shared_ptr<FaceInputView>& sharedSlot() {
    static std::shared_ptr<FaceInputView> view;
    static const bool registered = [] {
        fnd::registerTestingReset("FaceInputView", [] { sharedSlot().reset(); });
        return true;
    }();
    (void)registered;
    return view;
}

}  // namespace

void registerFaceInputNibs() {
    ui::Nib::registerNib("FaceInpuView", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
        const double w = mainScreenWidth();
        const double c = gridCellWidth();
        auto view = ui::make<FaceInputView>(ui::Rect{0, 0, w, FaceInputView::preferredHeight()});
        view->setBackgroundColor(gfx::Color::fromHex("F1F1F1"));
        // Three rows of faces 10 apart inside a 10-point margin (the last row ends at
        // 3c + 30); the dots and the send button share the strip below them, so the
        // button never covers the bottom-right key.
        const double rows = 3 * c + 40;
        const double strip = FaceInputView::preferredHeight() - rows;
        auto grid = ui::make<ui::CollectionView>(ui::Rect{0, 0, w, rows}, std::make_shared<ui::FlowLayout>());
        grid->setBackgroundColor(gfx::Color::clear());
        grid->setPagingEnabled(true);
        grid->setShowsHorizontalScrollIndicator(false);
        auto pages = ui::make<ui::PageControl>(ui::Rect{0, rows, w - 70, strip});
        pages->setHidesForSinglePage(true);
        pages->pageIndicatorTintColor = gfx::Color::fromHex("D9D9D9");
        pages->currentPageIndicatorTintColor = gfx::Color::fromHex("808080");
        auto send = ui::make<ui::Button>(ui::Rect{w - 60, rows + (strip - 26) / 2, 56, 26});
        send->setTitle(std::string("发送"));
        send->setTitleColor(gfx::Color::white());
        send->setBackgroundColor(gfx::Color::fromHex("56C4ED"));
        send->layer().cornerRadius = 4;
        send->setAccessibilityIdentifier("faceSend");
        view->addSubview(grid);
        view->addSubview(pages);
        view->addSubview(send);
        nib.connect(*view, "collectionView", grid);
        nib.connect(*view, "pageControl", pages);
        nib.connect(*view, "sendBtn", send);
        return {view};
    });
    ui::Nib::registerNib(kFaceCell, [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
        auto cell = ui::make<FaceCell>();
        auto image = ui::make<ui::ImageView>();
        image->setContentMode(ui::ContentMode::ScaleAspectFit);
        cell->contentView()->addSubview(image);
        nib.connect(*cell, "emojiImage", image);
        return {cell};
    });
}

// --- FaceCell ------------------------------------------------------------------

bool FaceCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "emojiImage") {
        emojiImage = std::dynamic_pointer_cast<ui::ImageView>(view);
        return !emojiImage.expired();
    }
    return ui::CollectionViewCell::connectOutlet(name, view);
}

void FaceCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    if (auto image = emojiImage.lock()) {
        const ui::Rect b = bounds();
        const double side = std::min(b.size.width, b.size.height) * 0.6;
        image->setFrame(ui::Rect{(b.size.width - side) / 2, (b.size.height - side) / 2, side, side});
    }
}

// --- FaceInputViewFlowLayout -----------------------------------------------------

void FaceInputViewFlowLayout::prepare() {
    ui::LeftAlignedFlowLayout::prepare();
    placed_.clear();
    previousFrame_ = ui::Rect{};
    auto view = collectionView();
    if (!view || view->numberOfSections() < 1) return;
    const std::int64_t n = view->numberOfItems(0);
    for (std::int64_t i = 0; i < n; ++i) {
        if (auto a = placeItem(ui::IndexPath::forItem(i, 0))) placed_.push_back(*a);
    }
}

ui::Size FaceInputViewFlowLayout::collectionViewContentSize() const {
    const double w = mainScreenWidth();
    auto view = collectionView();
    const std::int64_t n = view && view->numberOfSections() > 0 ? view->numberOfItems(0) : 0;
    return ui::Size{FaceInputView::pageCount(static_cast<std::size_t>(n)) * w, 3 * (w - 20) / 7 + 20};
}

std::optional<ui::CollectionViewLayoutAttributes> FaceInputViewFlowLayout::placeItem(
    const ui::IndexPath& indexPath) const {
    auto base = ui::LeftAlignedFlowLayout::layoutAttributesForItem(indexPath);
    if (!base) return std::nullopt;
    auto view = collectionView();
    ui::EdgeInsets inset = sectionInset;
    double spacing = minimumInteritemSpacing;
    if (view) {
        if (auto d = view->delegate()) {
            inset = d->insetForSection(*view, indexPath.section).value_or(inset);
            spacing = d->minimumInteritemSpacingForSection(*view, indexPath.section).value_or(spacing);
        }
    }
    ui::Rect frame = base->frame;
    const std::int64_t i = indexPath.item();
    if (i == 0) {
        frame.origin.x = inset.left;
    } else if (i % kColumns != 0) {
        frame.origin.x = previousFrame_.origin.x + previousFrame_.size.width + spacing;
        frame.origin.y = previousFrame_.origin.y;
    } else {
        const std::int64_t page = i / kPageItems;  // whole pages
        frame.origin.x = inset.left + static_cast<double>(page) * mainScreenWidth();
        frame.origin.y =
            i % kPageItems == 0 ? 10 : previousFrame_.origin.y + previousFrame_.size.height + inset.bottom;
    }
    previousFrame_ = frame;
    base->frame = frame;
    return base;
}

std::optional<ui::CollectionViewLayoutAttributes> FaceInputViewFlowLayout::layoutAttributesForItem(
    const ui::IndexPath& indexPath) const {
    if (indexPath.section == 0 && indexPath.item() >= 0 &&
        static_cast<std::size_t>(indexPath.item()) < placed_.size()) {
        return placed_[static_cast<std::size_t>(indexPath.item())];
    }
    return placeItem(indexPath);
}

std::vector<ui::CollectionViewLayoutAttributes> FaceInputViewFlowLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) const {
    std::vector<ui::CollectionViewLayoutAttributes> out;
    for (const auto& a : placed_) {
        if (a.frame.intersects(rect)) out.push_back(a);
    }
    return out;
}

// --- FaceInputView -----------------------------------------------------------------

FaceInputView::FaceInputView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<FaceInputView> FaceInputView::sharedInstance() {
    VELMOR_ASSERT_MAIN_THREAD();
    auto& slot = sharedSlot();
    if (slot) return slot;
    if (!ui::Nib::exists("FaceInpuView") || !ui::Nib::exists(kFaceCell)) registerFaceInputNibs();
    auto loaded = ui::Nib::loadView<FaceInputView>("FaceInpuView");
    if (!loaded) {
        // The nib is ours and always loads; an empty keyboard beats a crash.
        VLOG_ERROR("face keyboard nib failed: {}", loaded.error().message);
        slot = ui::make<FaceInputView>();
        return slot;
    }
    slot = *loaded;
    return slot;
}

double FaceInputView::preferredHeight() {
    return 4 * gridCellWidth() + 40;
}

int FaceInputView::pageCount(std::size_t items) {
    return static_cast<int>(items / kPageItems + (items % kPageItems ? 1 : 0));
}

bool FaceInputView::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "collectionView") {
        collectionView = std::dynamic_pointer_cast<ui::CollectionView>(view);
        return !collectionView.expired();
    }
    if (name == "pageControl") {
        pageControl = std::dynamic_pointer_cast<ui::PageControl>(view);
        return !pageControl.expired();
    }
    if (name == "sendBtn") {
        sendBtn = std::dynamic_pointer_cast<ui::Button>(view);
        return !sendBtn.expired();
    }
    return ui::View::connectOutlet(name, view);
}

void FaceInputView::awakeFromNib() {
    ui::View::awakeFromNib();
    auto weak = weakFrom(this);
    dispatch::global(dispatch::QoS::Background).async([weak] {
        if (auto self = weak.lock()) self->loadDefaultPackage();
    });
    auto grid = collectionView.lock();
    if (!grid) return;
    grid->registerNib(kFaceCell, kFaceCell);
    auto layout = std::make_shared<FaceInputViewFlowLayout>();
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    layout->sectionInset = ui::EdgeInsets{10, 10, 10, 10};
    layout->scrollDirection = ui::ScrollDirection::Horizontal;
    grid->setCollectionViewLayout(layout);
    auto self = sharedFrom(this);
    grid->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    grid->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
}

void FaceInputView::loadDefaultPackage() {
    const auto& packages = EmojiPackageManager::packages();
    std::vector<EmojiModel> items;
    if (!packages.empty() && packages.front().emojis) items = *packages.front().emojis;
    auto weak = weakFrom(this);
    dispatch::main().async([weak, items = std::move(items)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        self->emojis = std::move(items);
        self->reloadPages();
    });
}

void FaceInputView::reloadPages() {
    if (auto pages = pageControl.lock()) pages->setNumberOfPages(pageCount(emojis ? emojis->size() : 0));
    if (auto grid = collectionView.lock()) grid->reloadData();
}

std::int64_t FaceInputView::numberOfSections(ui::CollectionView&) {
    return 1;
}

std::int64_t FaceInputView::numberOfItems(ui::CollectionView&, std::int64_t) {
    return emojis ? static_cast<std::int64_t>(emojis->size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> FaceInputView::cellForItem(ui::CollectionView& view,
                                                                   const ui::IndexPath& indexPath) {
    auto cell = view.dequeueReusableCell(kFaceCell, indexPath);
    if (!emojis) return cell;
    auto face = std::dynamic_pointer_cast<FaceCell>(cell);
    const auto i = static_cast<std::size_t>(indexPath.item());
    if (face && i < emojis->size()) {
        if (auto image = face->emojiImage.lock()) image->setImage((*emojis)[i].pngImage);
    }
    return cell;
}

void FaceInputView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double w = scrollView.frame().size.width;
    if (w <= 0) return;
    const double x = scrollView.contentOffset().x;
    if (auto pages = pageControl.lock())
        pages->setCurrentPage(static_cast<int>(std::floor((x - w / 2) / w)) + 1);
}

std::optional<ui::Size> FaceInputView::sizeForItem(ui::CollectionView&, const ui::IndexPath&) {
    const double c = gridCellWidth();
    return ui::Size{c, c};
}

void FaceInputView::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
    auto target = std::dynamic_pointer_cast<ui::TextView>(textInput.lock());
    if (!target || !emojis) return;
    const auto i = static_cast<std::size_t>(indexPath.item());
    if (i >= emojis->size()) return;
    insertEmoji(*target, (*emojis)[i]);
}
