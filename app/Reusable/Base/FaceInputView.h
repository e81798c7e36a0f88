// The face keyboard: one shared view (loaded once from the nib "FaceInpuView")
// that pages the default package's faces 7 by 3 with a delete key per page and a
// send button whose action belongs to the screen that shows it. The screen sets
// `textInput` to its text view; a tap on a face goes into that view. Main thread;
// the package is read on a background queue once, when the view wakes.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Reusable/Base/EmojiModel.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewLayout.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/TextView.h"

// One grid cell: the face's picture.
class FaceCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    std::string className() const override { return "FaceCell"; }
    std::weak_ptr<ui::ImageView> emojiImage;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    void layoutSubviews() override;
};

// Pages of 7 x 3 items, each page one screen width to the right of the one before;
// every frame follows the one laid out before it, so items are placed in order.
class FaceInputViewFlowLayout : public ui::LeftAlignedFlowLayout {
public:
    void prepare() override;
    ui::Size collectionViewContentSize() const override;
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const ui::Rect& rect) const override;
    std::optional<ui::CollectionViewLayoutAttributes> layoutAttributesForItem(
        const ui::IndexPath& indexPath) const override;

    const ui::Rect& previousFrame() const { return previousFrame_; }

private:
    std::optional<ui::CollectionViewLayoutAttributes> placeItem(const ui::IndexPath& indexPath) const;
    mutable ui::Rect previousFrame_;
    std::vector<ui::CollectionViewLayoutAttributes> placed_;
};

class FaceInputView : public ui::View,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegate {
public:
    explicit FaceInputView(ui::Rect frame = {});
    std::string className() const override { return "FaceInputView"; }

    // The one keyboard, loaded from its nib on first use.
    static std::shared_ptr<FaceInputView> sharedInstance();

    std::weak_ptr<ui::CollectionView> collectionView;
    std::weak_ptr<ui::PageControl> pageControl;
    std::weak_ptr<ui::View> textInput;  // the text view that receives faces
    std::optional<std::vector<EmojiModel>> emojis;
    std::weak_ptr<ui::Button> sendBtn;

    void awakeFromNib() override;
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

    std::int64_t numberOfSections(ui::CollectionView& view) override;
    std::int64_t numberOfItems(ui::CollectionView& view, std::int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    void didSelectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;

    // Keyboard height the screens give it: 4 cells and 40 points.
    static double preferredHeight();

    // The pages for the items there are: n / 21, plus one for a remainder.
    static int pageCount(std::size_t items);

private:
    void loadDefaultPackage();
    void reloadPages();
};

// Registers the nibs "FaceInpuView" and "FaceCell" (start-up; sharedInstance does it when missing).
void registerFaceInputNibs();
