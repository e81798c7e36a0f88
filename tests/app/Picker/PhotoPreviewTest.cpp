/*
 * Drives the photo preview, the guide mode and single cells through taps and simulated time, then
 * checks the state left in the screens, the picker and the recording delegate. Guide mode opens
 * straight on a preview of photos already chosen, while the other way in is a tap on a grid cell.
 * On both ways the page strip, the current index and the picker's chosen models have to agree, and
 * the delegate hears of the result when the picker ends. The cell and page tests build one view by
 * itself and present no picker.
 */
#include <array>

#include "Picker/AssetCell.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PhotoPreviewController.h"
#include "PickerTestSupport.h"
#include "render/Snapshots.h"
#include "ui/Make.h"

namespace {

// Guide mode starts from photos chosen earlier, so the fixture keeps that choice in chosen and the
// preview in a member that is null until openGuide has run.
class GuidePreviewTest : public PickerTest {
protected:
    // Adds count photos to the library and opens the picker at the zero-based index. One 10 by 10
    // image is handed in whatever the count, which is why a later test expects one photo back. The
    // cast leaves preview null when another screen is on top, so tests assert it before use.
    std::shared_ptr<ImagePickerController> openGuide(std::size_t count, std::int64_t index) {
        for (std::size_t i = 0; i < count; ++i) chosen.push_back(PickerAsset{addPhoto()});
        auto picker = ImagePickerController::initWithSelectedAssetsToGuidePic(chosen, {solid(10, 10)}, index);
        // This way of making the picker takes no delegate, so it is set before the picker is
        // presented.
        picker->pickerDelegate = delegate;
        present(picker);
        preview = std::dynamic_pointer_cast<PhotoPreviewController>(picker->topViewController());
        return picker;
    }
    std::vector<PickerAsset> chosen;
    std::shared_ptr<PhotoPreviewController> preview;
};

}  // namespace

TEST_F(GuidePreviewTest, OpensOnTheGivenPhotoWithoutLookingAtThePermission) {
    library->setAuthorizationStatus(media::AuthorizationStatus::Denied);
    auto picker = openGuide(4, 2);
    ASSERT_TRUE(preview);
    EXPECT_EQ(picker->maxImagesCount, 4);
    EXPECT_FALSE(picker->isPolling());
    EXPECT_TRUE(preview->isBottomGuidePhoto);
    // Pages are 375 points wide, so index 2 puts the strip at 750.
    EXPECT_EQ(preview->collectionView()->contentOffset().x, 375 * 2);
    EXPECT_EQ(preview->carousel()->currentItemIndex(), 2);
    EXPECT_FALSE(preview->selectButton()) << "guide mode has no select button";
}

TEST_F(GuidePreviewTest, DeletingKeepsPagesSelectionAndAssetsInStepDownToTheLast) {
    auto picker = openGuide(4, 1);
    ASSERT_TRUE(preview);
    // Index 1 is the page on show and index 2 the one after it. Both are named up front because
    // positions shift with the deletion.
    const auto second = chosen[1];
    const auto third = chosen[2];
    // Delete the second photo: the third takes its place.
    ASSERT_TRUE(driver.tapText("删除").ok());
    advance(0.5);
    ASSERT_EQ(preview->models.size(), 3u);
    ASSERT_EQ(picker->selectedAssets().size(), 3u);
    EXPECT_FALSE(ImageManager::isAssetsArray(picker->selectedAssets(), second));
    EXPECT_TRUE(sameAsset(preview->models[1]->asset, third));
    EXPECT_TRUE(sameAsset(picker->selectedAssets()[1], third));
    // The index stays at 1 although its photo is gone: of 0, 1, 2, 3 the old 2 has moved down into
    // place 1.
    EXPECT_EQ(preview->currentNum(), 1);
    // Page to the last one and delete it: the strip stays on the new last item.
    preview->carousel()->scrollToOffset(2, false);
    advance(0.5);
    ASSERT_TRUE(driver.tapText("删除").ok());
    advance(0.5);
    ASSERT_EQ(preview->models.size(), 2u);
    // Three pages were left and page 2 was deleted, so the index has to fall from 2 to 1 to stay
    // within the two that remain.
    EXPECT_EQ(preview->currentNum(), 1);
    EXPECT_EQ(preview->currentIndex, 1);
    EXPECT_EQ(preview->carousel()->currentItemIndex(), 1);
    // The preview's models, the picker's assets and the picker's models are separate lists. They
    // are compared place by place, since equal sizes alone would not show a wrong item removed.
    for (std::size_t i = 0; i < preview->models.size(); ++i) {
        EXPECT_TRUE(sameAsset(preview->models[i]->asset, picker->selectedAssets()[i])) << i;
        EXPECT_TRUE(sameAsset(preview->models[i]->asset, picker->selectedModels[i]->asset)) << i;
    }
    EXPECT_TRUE(delegate->events.empty()) << "nothing reaches the composer before the end";
    // Two photos are left. Deleting the first keeps the picker open; deleting the second empties
    // the choice, which ends the picker and reports an empty list of assets.
    ASSERT_TRUE(driver.tapText("删除").ok());
    advance(0.5);
    ASSERT_TRUE(driver.tapText("删除").ok());
    advance(1);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"photos"}));
    EXPECT_TRUE(delegate->assets.empty());
    EXPECT_EQ(delegate->photos.size(), 1u) << "the images as they were handed in";
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(GuidePreviewTest, BackHandsTheRemainingChoiceBack) {
    openGuide(3, 0);
    ASSERT_TRUE(driver.tapText("返回").ok());
    advance(1);
    // Going back in guide mode counts as finishing: the delegate records photos and no cancel.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"photos"}));
    EXPECT_EQ(delegate->assets.size(), 3u);
}

TEST_F(PickerTest, PreviewFromTheGridSelectsPagesAndTogglesTheBars) {
    for (int i = 0; i < 3; ++i) addPhoto();
    auto picker = openPicker(9);
    auto grid = std::dynamic_pointer_cast<PhotoPickerController>(picker->topViewController());
    ASSERT_TRUE(grid);
    // The cells have to be laid out before one can be fetched by its index path.
    grid->collectionView()->layoutIfNeeded();
    tap(grid->collectionView()->cellForItem(ui::IndexPath::forItem(2, 0)));
    advance(1);
    auto preview = std::dynamic_pointer_cast<PhotoPreviewController>(picker->topViewController());
    ASSERT_TRUE(preview);
    // Grid item 2 opens photo 1, because one cell stands ahead of the photos in this grid.
    EXPECT_EQ(preview->currentIndex, 1);
    EXPECT_EQ(preview->collectionView()->contentOffset().x, 375);
    tapId("picker.preview.select");
    EXPECT_EQ(picker->selectedModels.size(), 1u);
    EXPECT_EQ(preview->okButton()->currentTitle(), "完成1/9");
    // A single tap hides both bars, a second shows them, also after paging.
    preview->singleTap();
    EXPECT_TRUE(preview->naviBar()->isHidden());
    EXPECT_TRUE(preview->toolBar()->isHidden());
    // The strip is moved to 2 * 375 = 750 while the bars are hidden; the next tap must show them
    // with the index already at 2.
    preview->collectionView()->setContentOffset(ui::Point{375 * 2, 0});
    preview->singleTap();
    EXPECT_FALSE(preview->naviBar()->isHidden());
    EXPECT_EQ(preview->currentIndex, 2);
    EXPECT_FALSE(preview->selectButton()->isSelected());
    // Switching the original photo on selects the page shown.
    tapId("picker.preview.original");
    // Page 1 was selected by its button and page 2 joins it here, so the count goes from 1 to 2
    // without a tap on select.
    EXPECT_EQ(picker->selectedModels.size(), 2u);
    tapId("picker.preview.back");
    advance(1);
    EXPECT_EQ(picker->topViewController(), grid);
    EXPECT_TRUE(grid->isSelectOriginalPhoto);
    EXPECT_EQ(grid->okButton()->currentTitle(), "完成2/9");
}

TEST_F(PickerTest, TheShootingDateOfAPage) {
    media::ScriptedAsset a;
    a.pixelWidth = 1200;
    a.pixelHeight = 900;
    // At one hour past midnight the label still reads 5 March in zones from UTC-1 eastwards; at
    // UTC-2 it would be 23:00 on 4 March.
    a.creationDate = fnd::Date(1457136000.0 + 3600);  // 2016-03-05 01:00 UTC
    auto asset = library->addAsset(a);
    auto page = ui::make<PhotoPreviewCell>(ui::Rect{0, 0, 375, 667});
    page->setModel(AssetModel::modelWithAsset(PickerAsset{asset}, 0));
    EXPECT_EQ(page->creatTime(), "拍摄于 2016-03-05");
    // An asset named by an address takes its label from photoTime, which is shown as given, clock
    // time included, whereas a library asset shows the day alone.
    auto posted = AssetModel::modelWithAsset(PickerAsset{std::string("https://img.example/1.jpg")}, 0);
    posted->photoTime = "2015-12-31 23:59";
    page->setModel(posted);
    EXPECT_EQ(page->creatTime(), "拍摄于 2015-12-31 23:59");
}

TEST_F(PickerTest, APageHasItsPartsFromTheStart) {
    // Made, never asked for a part or a model: the zooming page with its date label is there.
    auto page = ui::make<PhotoPreviewCell>(ui::Rect{0, 0, 375, 667});
    const auto& parts = page->contentView()->subviews();
    ASSERT_EQ(parts.size(), 1u);
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(parts.front());
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->maximumZoomScale(), 2.5);
    EXPECT_EQ(ui::descendantsOfType<ui::Label>(scroll).size(), 1u);
    // The parts exist before layout, but the scroll view is checked for filling the page after
    // this pass.
    page->layoutIfNeeded();
    EXPECT_EQ(scroll->frame(), (ui::Rect{0, 0, 375, 667}));
}

TEST_F(PickerTest, TheRecordedMarkIsABlueTriangleInTheCellsBottomLeftCorner) {
    render::installSnapshotRenderer();
    auto cell = ui::make<AssetCell>(ui::Rect{0, 0, 120, 120});
    auto mark = cell->uploaded();
    ASSERT_TRUE(mark);
    // The mark is 20 points high in a cell of 120, so its top lies at 120 - 20 = 100.
    EXPECT_EQ(mark->frame(), (ui::Rect{0, 100, 20, 20}));
    auto image = render::snapshot(*mark);
    ASSERT_TRUE(image);
    auto pixels = image->rgbaPixels();
    ASSERT_TRUE(pixels.ok());
    const int width = image->pixelWidth();
    const double scale = image->scale();
    // Turns a point into the offset of its four bytes: row times width plus column, times 4. With
    // scale 2 and a width of 40 pixels, (3, 16) is row 32, column 6, so (32 * 40 + 6) * 4 = 5144.
    const auto at = [&](double x, double y) {
        const auto i = (static_cast<std::size_t>(y * scale) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x * scale)) *
                       4;
        return std::array<int, 4>{(*pixels)[i], (*pixels)[i + 1], (*pixels)[i + 2], (*pixels)[i + 3]};
    };
    EXPECT_EQ(at(3, 16), (std::array<int, 4>{78, 194, 238, 255})) << "inside, by the right angle";
    // The long side runs from the top left to the bottom right. (16, 3) lies well above it and (3,
    // 16) well below, so blended edge pixels do not matter.
    EXPECT_EQ(at(16, 3)[3], 0) << "above the long side nothing is drawn";
}

TEST_F(PickerTest, AReusedCellShowsOnlyItsOwnPhoto) {
    auto first = addPhoto();
    auto second = addPhoto();
    auto cell = ui::make<AssetCell>(ui::Rect{0, 0, 120, 120});
    // Leaves the first photo's request open, so that its answer can be given after the cell has
    // moved on to the second photo.
    library->queueImageAnswer(media::ImageAnswer::Never);
    cell->setModel(AssetModel::modelWithAsset(PickerAsset{first}, 0));
    // Read before the second model is set, because that sends a request of its own and back()
    // would then name the wrong one.
    const auto held = library->requests().back().id;
    cell->setModel(AssetModel::modelWithAsset(PickerAsset{second}, 0));
    drain();
    auto shown = cell->imageView()->image();
    ASSERT_TRUE(shown);
    (void)library->answerImageRequest(held, media::ImageAnswer::FinalOnly);
    drain();
    // Compares the image pointers: the late answer for the first photo must not replace what the
    // second one put there.
    EXPECT_EQ(cell->imageView()->image(), shown);
    EXPECT_TRUE(cell->uploaded()->isHidden());
}
