/*
 * Drives the picker through simulated taps against a scripted photo library, camera and clock,
 * then checks both the screens and the record the delegate keeps of what it was told. The state of
 * the library (photos, permission, how images are answered) is arranged before the step that reads
 * it, since the picker acts on what it finds at that moment. Work that finishes later, such as
 * animations, polling and image answers, moves on when a test calls advance, so a check placed
 * before that call sees the state in between. Screens are found by casting the navigation stack's
 * top controller, which also proves which screen is in front.
 */
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "Picker/AlbumCell.h"
#include "Picker/AlbumPickerController.h"
#include "Picker/AssetCell.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PhotoPreviewController.h"
#include "Picker/PickerRegistration.h"
#include "Picker/VideoPlayerController.h"
#include "PickerTestSupport.h"
#include "Reusable/Base/ToolUntil.h"
#include "media/SimulatedAudio.h"
#include "services/Analytics.h"
#include "ui/AlertController.h"
#include "ui/Device.h"
#include "ui/ImageCropViewController.h"

namespace {

// Gives null when something other than a grid is on top, for example the album list, the video
// page or the crop screen, so the result also tells whether a grid is showing.
std::shared_ptr<PhotoPickerController> gridOf(const std::shared_ptr<ImagePickerController>& picker) {
    return std::dynamic_pointer_cast<PhotoPickerController>(picker->topViewController());
}

// Lays the collection view out first, so that the cells match the current models before one is
// looked up. In the camera roll item 0 is the camera cell and the photos follow from item 1,
// newest first; in another album the photos begin at item 0.
std::shared_ptr<AssetCell> cellAt(const std::shared_ptr<PhotoPickerController>& grid, std::int64_t item) {
    grid->collectionView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<AssetCell>(
        grid->collectionView()->cellForItem(ui::IndexPath::forItem(item, 0)));
}

// Reads the latest entry of the history, not the alert now on screen: the title stays readable
// after the alert has been dismissed. With no alert so far it gives an empty string.
std::string alertTitle() {
    const auto& history = ui::AlertController::history();
    return history.empty() ? "" : history.back().title;
}

}  // namespace

TEST_F(PickerTest, SettingsOfTheInitialisers) {
    struct Case {
        std::int64_t count;
        bool withStart;
        std::int64_t maximum;
        bool crop;
    };
    // Counts of zero or less fall back to 9, and larger ones are kept, even above 9. A count of 1
    // turns crop mode on, but not when a start index is given: {1, true} keeps the maximum of 1
    // and still shows a normal grid.
    const Case cases[] = {{0, false, 9, false},
                          {-3, false, 9, false},
                          {1, false, 1, true},
                          {1, true, 1, false},
                          {20, false, 20, false}};
    addPhoto();
    for (const auto& c : cases) {
        auto picker = c.withStart ? ImagePickerController::initWithMaxImagesCount(c.count, delegate, 3)
                                  : ImagePickerController::initWithMaxImagesCount(c.count, delegate);
        EXPECT_EQ(picker->maxImagesCount, c.maximum) << c.count;
        EXPECT_EQ(picker->imagesStartIndex, c.withStart ? 3 : 0);
        ASSERT_EQ(picker->viewControllers().size(), 2u) << "the camera roll's grid over the album list";
        EXPECT_EQ(gridOf(picker)->isCrop, c.crop) << c.count;
        EXPECT_EQ(picker->photoWidth, 828);
        EXPECT_EQ(picker->timeout(), 15);
    }
    auto picker = ImagePickerController::initWithMaxImagesCount(9, delegate);
    // The timeout is held between 5 and 60: 2 is raised to 5, 100 is lowered to 60 and 30 passes
    // unchanged.
    for (const auto& [given, stored] : std::vector<std::pair<int, int>>{{2, 5}, {100, 60}, {30, 30}}) {
        picker->setTimeout(given);
        EXPECT_EQ(picker->timeout(), stored);
    }
    // The setter writes the choice to the shared user defaults as text, so the value is not tied
    // to this one picker object.
    picker->setAllowPickingVideo(false);
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(kPickerAllowPickingVideoKey), "0");
}

TEST_F(PickerTest, WithoutPermissionTheTipWaitsForTheAnswer) {
    addPhoto();
    // The status has to be set before the picker opens, because the first screens are chosen from
    // it: without permission the stack holds the album list alone, and the grid is pushed later.
    library->setAuthorizationStatus(media::AuthorizationStatus::NotDetermined);
    ui::Device::current().resetForTesting();
    auto picker = openPicker(9);
    ASSERT_EQ(picker->viewControllers().size(), 1u);
    ASSERT_TRUE(picker->tipLable());
    EXPECT_EQ(picker->tipLable()->text(), "请在iPhone的\"设置-隐私-照片\"选项中，\r允许访问你的手机相册。");
    EXPECT_TRUE(picker->isPolling());
    auto albums = std::dynamic_pointer_cast<AlbumPickerController>(picker->topViewController());
    ASSERT_TRUE(albums);
    EXPECT_FALSE(albums->tableView()) << "no albums without permission";

    library->setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    // The test sends the picker no message about the new status. Polling has to notice it, so this
    // passes as long as a poll falls within 0.2 seconds.
    advance(0.2);
    EXPECT_EQ(picker->viewControllers().size(), 2u) << "the grid within one poll";
    EXPECT_FALSE(picker->tipLable()->superview());
    EXPECT_FALSE(picker->isPolling());
    advance(1);
    // Back on the album list, the albums load now.
    picker->popViewController(false);
    advance(1);
    EXPECT_TRUE(albums->tableView());
}

TEST_F(PickerTest, ThePlatformAsksForAccessOnceAtTheFirstLookIntoTheLibrary) {
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        // Each pass needs a library of its own: the answer given in the first pass would otherwise
        // leave the status decided, and the second picker would have nothing to ask.
        library = media::ScriptedPhotoLibrary::create();
        media::PhotoLibrary::install(library);
        addPhoto();
        library->setAuthorizationStatus(media::AuthorizationStatus::NotDetermined);
        std::vector<std::function<void(bool)>> asked;
        // Keeps the answer callback instead of calling it. The status stays undecided while the
        // picker opens, which leaves time for a second request to show up in the count.
        library->setAuthorizationPrompt([&](std::function<void(bool)> answer) { asked.push_back(answer); });
        auto picker = openPicker(9);
        EXPECT_EQ(asked.size(), 1u) << "the album list's first fetch asks, later ones do not";
        ASSERT_TRUE(picker->tipLable());
        ASSERT_EQ(picker->viewControllers().size(), 1u);

        asked.front()(granted);
        advance(0.2);
        EXPECT_EQ(library->authorizationStatus(),
                  granted ? media::AuthorizationStatus::Authorized : media::AuthorizationStatus::Denied);
        EXPECT_EQ(picker->viewControllers().size(), granted ? 2u : 1u) << "a yes opens the camera roll";
        // A yes ends the polling. After a no it goes on, with the album list still the only
        // controller on the stack.
        EXPECT_EQ(picker->isPolling(), !granted);
        EXPECT_EQ(asked.size(), 1u);
        // Closes this pass's picker and lets the dismissal finish, so that the next pass presents
        // on a free host.
        picker->dismiss(false);
        advance(1);
    }
}

TEST_F(PickerTest, TheVideoPagePlaysToTheEndAndThenFromTheBeginning) {
    addPhoto();
    media::ScriptedAsset clip;
    clip.mediaType = media::MediaType::Video;
    clip.image = solid(240, 180);
    clip.pixelWidth = 640;
    clip.pixelHeight = 480;
    // The length matters further down: advancing 3 seconds after play reaches exactly the end of
    // the clip.
    clip.duration = 3;
    clip.creationDate = fnd::Date(1.46e9);
    library->addAsset(std::move(clip));
    auto picker = present(ImagePickerController::initWithMaxImagesCount(9, delegate));
    auto grid = gridOf(picker);
    ASSERT_TRUE(grid);
    tapId("picker.asset.1");
    auto page = std::dynamic_pointer_cast<VideoPlayerController>(picker->topViewController());
    ASSERT_TRUE(page) << "nothing selected: the newest item, the video, opens its page";
    // The player item is fetched asynchronously, so the player is looked at only after some time
    // has passed.
    advance(0.5);
    ASSERT_TRUE(page->player()) << "the item arrived";
    EXPECT_EQ(page->player()->rate(), 0) << "the page waits paused";
    EXPECT_TRUE(page->playButton()->currentImage());
    EXPECT_FALSE(page->toolBar()->isHidden());
    EXPECT_EQ(page->playerLayer()->image(), page->cover()) << "the still image until the first picture";
    // The player is still paused here. One picture delivered for the url of its current item is
    // enough to replace the cover on the layer.
    const auto picture = solid(320, 240, 0.3);
    ASSERT_EQ(media::SimulatedAudio::shared().renderVideoFrame(page->player()->currentItem()->url(), picture),
              1u);
    EXPECT_EQ(page->playerLayer()->image(), picture) << "the layer draws the player's pictures";

    // Playing hides the navigation bar, the tool bar, the button's image and the status bar
    // together. Reaching the end has to bring all four back, or the user would be left on a page
    // without controls.
    tapId("picker.video.play");
    EXPECT_NE(page->player()->rate(), 0);
    EXPECT_TRUE(picker->isNavigationBarHidden());
    EXPECT_TRUE(page->toolBar()->isHidden());
    EXPECT_FALSE(page->playButton()->currentImage());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());

    advance(3);
    EXPECT_EQ(page->player()->rate(), 0) << "the end pauses";
    EXPECT_FALSE(picker->isNavigationBarHidden());
    EXPECT_FALSE(page->toolBar()->isHidden());
    EXPECT_TRUE(page->playButton()->currentImage());
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());

    // The clip stands at 3 seconds here. Starting the player without going back to the beginning
    // would leave the time at 3 and miss the limit of 1.0. No time is advanced after the tap, so
    // the position is the one that the tap itself set.
    tapId("picker.video.play");
    EXPECT_LT(page->player()->currentTime().seconds(), 1.0) << "played again from the start";
    tapId("picker.video.play");
    EXPECT_EQ(page->player()->rate(), 0) << "a tap while playing pauses";
    EXPECT_FALSE(page->toolBar()->isHidden());

    // Confirming reports one "video" event, with no "photos" or "infos" beside it.
    ASSERT_TRUE(driver.tapText("确定").ok());
    advance(1);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"video"}));
    EXPECT_FALSE(picker->presentingViewController()) << "the picker closed";
}

TEST_F(PickerTest, TheFirstGridListsVideosOnlyWhenTheCallerAllowsThem) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        library = media::ScriptedPhotoLibrary::create();
        media::PhotoLibrary::install(library);
        addPhoto();
        media::ScriptedAsset clip;
        clip.mediaType = media::MediaType::Video;
        clip.image = solid(240, 180);
        clip.pixelWidth = 640;
        clip.pixelHeight = 480;
        clip.duration = 3;
        clip.creationDate = fnd::Date(1.46e9);
        library->addAsset(std::move(clip));
        // As the app's callers do: videos turned off after the initialiser pushed the camera roll.
        auto picker = ImagePickerController::initWithMaxImagesCount(9, delegate);
        // Set in both passes, so that neither depends on the value the user defaults happen to
        // hold. The grid already exists by now, so it must take the setting into account after its
        // creation.
        picker->setAllowPickingVideo(allowed);
        present(picker);
        auto grid = gridOf(picker);
        ASSERT_TRUE(grid);
        // The models leave out the camera cell: a photo and a video make 2 entries, the photo
        // alone makes 1.
        const auto& models = grid->models();
        EXPECT_EQ(models.size(), allowed ? 2u : 1u);
        EXPECT_EQ(std::count_if(models.begin(), models.end(),
                                [](const AssetModelPtr& m) { return m->type == AssetModelMediaTypeVideo; }),
                  allowed ? 1 : 0);
        picker->dismiss(false);
        advance(1);
    }
}

// The camera cell and the photos fill the grid's columns in order: a last line of one or two
// photos stands under the first columns, with no empty square before or between them.
TEST_F(PickerTest, TheGridsLastPhotosStandInTheColumnsAbove) {
    // With the camera cell, 3 photos make 4 items and 4 photos make 5, so the last line of three
    // columns holds one item in the first pass and two in the second.
    for (const int photos : {3, 4}) {
        SCOPED_TRACE(photos);
        library = media::ScriptedPhotoLibrary::create();
        media::PhotoLibrary::install(library);
        for (int i = 0; i < photos; ++i) addPhoto();
        auto picker = ImagePickerController::initWithMaxImagesCount(9, delegate);
        picker->setAllowPickingVideo(false);
        present(picker);
        auto grid = gridOf(picker);
        ASSERT_TRUE(grid);
        auto view = grid->collectionView();
        view->layoutIfNeeded();
        auto frame = [&](std::int64_t item) {
            return view->layoutAttributesForItem(ui::IndexPath::forItem(item, 0))->frame;
        };
        // Each item from the second line on is compared with the one three places earlier. With 4
        // photos, item 3 must stand below item 0 and item 4 below item 1. The index runs up to the
        // photo count itself, because the camera takes item 0.
        for (std::int64_t item = 3; item <= photos; ++item) {
            EXPECT_DOUBLE_EQ(frame(item).minX(), frame(item - 3).minX()) << item;
            EXPECT_GT(frame(item).minY(), frame(item - 3).minY()) << item;
        }
        picker->dismiss(false);
        advance(1);
    }
}

TEST_F(PickerTest, AClosedPickerWithoutPermissionGoesAwayWithItsTimer) {
    library->setAuthorizationStatus(media::AuthorizationStatus::Denied);
    // Watches the picker without owning it. The test's own strong reference ends with the inner
    // block, so after the dismissal anything that still held the picker, such as a repeating
    // timer, would keep this from expiring.
    std::weak_ptr<ImagePickerController> weak;
    {
        auto picker = openPicker(9);
        weak = picker;
        ASSERT_TRUE(driver.tapText("取消").ok());
    }
    advance(1);
    EXPECT_TRUE(weak.expired()) << "the polling timer does not keep a closed picker";
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"cancel"}));
}

TEST_F(PickerTest, NumbersStartAfterTheRecordsPhotosAndFollowTheSelection) {
    for (int i = 0; i < 5; ++i) addPhoto();
    // The 3 is the start index, the number of photos the caller already has, so the first one
    // chosen here is numbered 4.
    auto picker = openPicker(9, 3);
    auto grid = gridOf(picker);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->collectionView()->numberOfItems(0), 6) << "the camera cell and five photos";
    EXPECT_TRUE(std::dynamic_pointer_cast<AssetCameraCell>(
        grid->collectionView()->cellForItem(ui::IndexPath::forItem(0, 0))));

    // A number is the start index plus the place in the selection: 3 + 1 for item 2 and 3 + 2 for
    // item 4. Once item 2 is deselected, item 4 moves up to first place and its cell has to change
    // from 5 to 4 although it was not tapped itself.
    tap(cellAt(grid, 2)->selectPhotoButton());
    tap(cellAt(grid, 4)->selectPhotoButton());
    EXPECT_EQ(cellAt(grid, 2)->selectPhotoButton()->currentTitle(), "4");
    EXPECT_EQ(cellAt(grid, 4)->selectPhotoButton()->currentTitle(), "5");
    // The button counts this picker's own selection against its maximum; the 3 earlier photos are
    // not added.
    EXPECT_EQ(grid->okButton()->currentTitle(), "完成2/9");
    tap(cellAt(grid, 2)->selectPhotoButton());
    EXPECT_EQ(cellAt(grid, 2)->selectPhotoButton()->currentTitle(), "");
    EXPECT_EQ(cellAt(grid, 4)->selectPhotoButton()->currentTitle(), "4");
    EXPECT_EQ(cellAt(grid, 4)->selectImageView()->image()->name(), "selected");
    EXPECT_EQ(cellAt(grid, 2)->selectImageView()->image()->name(), "Unselected");
}

TEST_F(PickerTest, TheMaximumRefusesWithAnAlert) {
    for (int i = 0; i < 3; ++i) addPhoto();
    auto picker = openPicker(2);
    auto grid = gridOf(picker);
    tap(cellAt(grid, 1)->selectPhotoButton());
    tap(cellAt(grid, 2)->selectPhotoButton());
    // The third tap goes over the limit of 2. It must raise the alert and leave both the selection
    // and the cell's image as they were.
    tap(cellAt(grid, 3)->selectPhotoButton());
    EXPECT_EQ(alertTitle(), "你最多只能选择2张照片");
    EXPECT_EQ(picker->selectedModels.size(), 2u);
    EXPECT_EQ(cellAt(grid, 3)->selectImageView()->image()->name(), "Unselected");
    // The alert is closed first, so that the tap on the camera cell is made on the grid itself.
    ASSERT_TRUE(driver.tapAlertAction("我知道了").ok());
    advance(1);
    // The camera cell refuses too.
    tap(grid->collectionView()->cellForItem(ui::IndexPath::forItem(0, 0)));
    // A count of zero shows that the refusal comes before the camera is opened, not after a
    // picture has been taken.
    EXPECT_EQ(camera->takePhotoCount(), 0);
}

TEST_F(PickerTest, DoneReportsInSelectionOrderWhateverOrderTheImagesCome) {
    auto a = addPhoto(1000, 2000);
    auto b = addPhoto(500, 400);
    auto c = addPhoto(1200, 900);
    auto picker = openPicker(9);
    auto grid = gridOf(picker);
    // Newest first: item 1 is c, 2 is b, 3 is a. Choose a, b, c.
    tap(cellAt(grid, 3)->selectPhotoButton());
    tap(cellAt(grid, 2)->selectPhotoButton());
    tap(cellAt(grid, 1)->selectPhotoButton());
    // Set after the photos are chosen and before Done, so the requests that Done makes stay open
    // and the test can answer them in an order of its own.
    library->setDefaultImageAnswer(media::ImageAnswer::Never);
    const auto before = library->requests().size();
    tap(grid->okButton());
    // A copy, so the ids stay valid while answering goes on. Everything from index before on
    // belongs to Done, in selection order: before + 0 is a, before + 1 is b and before + 2 is c.
    const auto requests = library->requests();
    ASSERT_EQ(requests.size(), before + 3);
    EXPECT_TRUE(picker->isProgressHUDShown());
    // The third photo's image comes first, then the first, then the second.
    for (std::size_t k : {2u, 0u, 1u}) {
        // Each request delivers a degraded image and then the final one. A tally that took both as
        // arrivals would stand at 4 after the second photo and report too early; the delegate has
        // to stay untold until the answer for k = 1, the last one.
        ASSERT_TRUE(
            library->answerImageRequest(requests[before + k].id, media::ImageAnswer::DegradedThenFinal));
        advance(0.1);
        if (k != 1) {
            EXPECT_TRUE(delegate->events.empty());
        }
    }
    advance(1);
    // One finish makes two delegate calls, the photos first and the infos after them.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"photos", "infos"}));
    ASSERT_EQ(delegate->assets.size(), 3u);
    EXPECT_TRUE(sameAsset(delegate->assets[0], PickerAsset{a}));
    EXPECT_TRUE(sameAsset(delegate->assets[1], PickerAsset{b}));
    EXPECT_TRUE(sameAsset(delegate->assets[2], PickerAsset{c}));
    // Scaled down to 828 wide, never up: a (1000 x 2000 shown at 750 x 1500) stays, as does b.
    EXPECT_EQ(delegate->photos[0]->size().width, 750);
    EXPECT_EQ(delegate->photos[1]->size().width, 500);
    EXPECT_FALSE(picker->isProgressHUDShown());
    EXPECT_FALSE(host->presentedViewController());
    auto analytics = services::ScriptedAnalytics::installed();
    ASSERT_TRUE(analytics);
    const auto names = analytics->eventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Sendinfo_finish_Click"), names.end());
}

TEST_F(PickerTest, APhotoThatNeverComesLeavesThePickerOpenAndTheIndicatorTimesOut) {
    addPhoto();
    auto picker = openPicker(9);
    // 5 is the smallest timeout the picker accepts, which makes it the shortest wait that can be
    // tested.
    picker->setTimeout(5);
    auto grid = gridOf(picker);
    tap(cellAt(grid, 1)->selectPhotoButton());
    library->setDefaultImageAnswer(media::ImageAnswer::Never);
    tap(grid->okButton());
    EXPECT_TRUE(picker->isProgressHUDShown());
    // The timeout takes away the indicator and nothing else: no event is reported and the picker
    // stays presented with its request unanswered.
    advance(5);
    EXPECT_FALSE(picker->isProgressHUDShown());
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_TRUE(host->presentedViewController());
}

TEST_F(PickerTest, CameraInNormalModeFinishesWithTheNewPhotoLast) {
    addPhoto();
    addPhoto();
    // With a maximum of 3 and two photos chosen, the camera's picture takes the last free place.
    // Done is never tapped: taking the picture finishes the selection.
    auto picker = openPicker(3);
    auto grid = gridOf(picker);
    tap(cellAt(grid, 1)->selectPhotoButton());
    tap(cellAt(grid, 2)->selectPhotoButton());
    // The picture is queued before the camera cell is tapped, as that tap is what collects it.
    camera->queuePhoto(solid(1600, 1200));
    tap(grid->collectionView()->cellForItem(ui::IndexPath::forItem(0, 0)));
    advance(2);
    // The picture is saved to the library once, and it is the saved asset that the delegate
    // receives, behind the two chosen earlier.
    EXPECT_EQ(library->savedImageData().size(), 1u);
    ASSERT_EQ(delegate->assets.size(), 3u);
    auto newest = library->fetchAllAssets().lastObject();
    EXPECT_TRUE(sameAsset(delegate->assets[2], PickerAsset{newest}));
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(PickerTest, CameraInCropModeOpensTheCropScreenOnTheNewPhoto) {
    addPhoto();
    auto picker = openPicker(1);
    auto grid = gridOf(picker);
    ASSERT_TRUE(grid->isCrop);
    camera->queuePhoto(solid(1600, 1200));
    tap(grid->collectionView()->cellForItem(ui::IndexPath::forItem(0, 0)));
    advance(2);
    auto crop = std::dynamic_pointer_cast<ui::ImageCropViewController>(picker->topViewController());
    ASSERT_TRUE(crop);
    // The grid below the crop screen has already listed the new photo: one from before and one
    // from the camera. Nothing is reported at this point, since the crop has not been confirmed.
    EXPECT_EQ(grid->models().size(), 2u);
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(PickerTest, CropModeWritesTheSquareAndReportsEmptyLists) {
    addPhoto(1200, 900);
    // A previous crop on the device must never be read back as this one.
    ASSERT_TRUE(ImageManager::share().getPhotoToDocument() == nullptr);
    // Plants a 10 x 10 picture as the leftover. Its size lets the end of the test tell it from a
    // real crop, which must be wider than 10.
    ImageManager::share().savePhotoToDocumentWithImage(solid(10, 10), nullptr);
    auto picker = openPicker(1);
    auto grid = gridOf(picker);
    EXPECT_EQ(grid->collectionView()->frame().size.height, 667 - 64) << "no bottom bar in crop mode";
    EXPECT_FALSE(grid->okButton());
    EXPECT_TRUE(cellAt(grid, 1)->selectPhotoButton()->isHidden());
    // The select button is hidden in crop mode, so the tap goes to the cell itself and starts the
    // crop directly. The leftover must be gone before any time passes, so that a crop given up
    // halfway cannot hand back the old picture.
    tap(cellAt(grid, 1));
    EXPECT_FALSE(ImageManager::share().getPhotoToDocument()) << "removed when the crop starts";
    advance(1);
    auto crop = std::dynamic_pointer_cast<ui::ImageCropViewController>(picker->topViewController());
    ASSERT_TRUE(crop);
    ASSERT_TRUE(crop->crop().ok());
    advance(1);
    // A crop is reported by "photos" alone, without "infos", and with empty lists. The result
    // itself travels through the file, which the caller reads back with getPhotoToDocument.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"photos"}));
    EXPECT_TRUE(delegate->photos.empty());
    EXPECT_TRUE(delegate->assets.empty());
    auto result = ImageManager::share().getPhotoToDocument();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->pixelWidth(), result->pixelHeight());
    EXPECT_GT(result->pixelWidth(), 10);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(PickerTest, AFailedCropWriteTellsTheMemberNotTheCaller) {
    addPhoto(1200, 900);
    auto picker = openPicker(1);
    auto grid = gridOf(picker);
    tap(cellAt(grid, 1));
    advance(1);
    auto crop = std::dynamic_pointer_cast<ui::ImageCropViewController>(picker->topViewController());
    ASSERT_TRUE(crop);
    // The documents folder becomes a file: the write cannot succeed.
    std::filesystem::path documents = ImageManager::cropFilePath().parent_path();
    // Replacing the directory with a plain file of the same name makes any write below that path
    // fail, whatever the access rights are.
    std::filesystem::remove_all(documents);
    std::ofstream(documents) << "in the way";
    // The crop itself succeeds; the failure shows up afterwards, when the result is written. The
    // picker then stays open with an alert and no event, so the member can try again.
    ASSERT_TRUE(crop->crop().ok());
    advance(1);
    EXPECT_TRUE(delegate->events.empty());
    EXPECT_FALSE(picker->isProgressHUDShown());
    EXPECT_EQ(alertTitle(), "图片保存失败，请重试");
    EXPECT_TRUE(host->presentedViewController());
    // Removes the blocking file, which frees the path for a directory again.
    std::filesystem::remove(documents);
}

TEST_F(PickerTest, CancelDismissesFirstThenTellsTheDelegate) {
    addPhoto();
    auto picker = openPicker(9);
    bool handle = false;
    picker->imagePickerControllerDidCancelHandle = [&] { handle = true; };
    ASSERT_TRUE(driver.tapText("取消").ok());
    // A short step on purpose: the delegate has been told while the dismissal is still running.
    // The longer advance below lets it finish.
    advance(0.1);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"cancel"}));
    // One entry for each call, recording whether the picker was already being dismissed when the
    // delegate heard of it.
    EXPECT_EQ(delegate->dismissingWhenTold, (std::vector<bool>{true}));
    EXPECT_TRUE(handle);
    advance(1);
    EXPECT_FALSE(host->presentedViewController());

    // And from the album list.
    delegate->events.clear();
    delegate->dismissingWhenTold.clear();
    auto second = openPicker(9);
    second->popViewController(false);
    advance(1);
    ASSERT_TRUE(driver.tapText("取消").ok());
    advance(0.1);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(delegate->dismissingWhenTold, (std::vector<bool>{true}));
}

TEST_F(PickerTest, AfterACropListingEveryGridOfTheAlbumListCrops) {
    // Trip gets two of the three photos and the camera roll holds all of them, so the two grids
    // differ in length.
    auto trip = library->addAlbum("Trip");
    addPhoto(1200, 900, {trip});
    addPhoto(1200, 900, {trip});
    addPhoto();
    auto picker = openPicker(1);
    auto grid = gridOf(picker);
    ASSERT_TRUE(grid->isCrop);
    tap(driver.findById("picker.back"));
    advance(1);
    auto albums = std::dynamic_pointer_cast<AlbumPickerController>(picker->topViewController());
    ASSERT_TRUE(albums);
    ASSERT_TRUE(albums->tableView());
    EXPECT_TRUE(albums->isCrop) << "the listing ran in crop mode";
    ASSERT_EQ(albums->albumArr.size(), 2u) << "the albums with photos";
    EXPECT_EQ(albums->albumArr[0]->name, "相机胶卷");
    EXPECT_EQ(albums->albumArr[1]->name, "Trip");
    tap(driver.findById("picker.album.1"));
    advance(1);
    auto tripGrid = gridOf(picker);
    ASSERT_TRUE(tripGrid);
    EXPECT_TRUE(tripGrid->isCrop);
    // Exactly the two photos of Trip. In the camera roll the same count would be one higher, for
    // the camera cell.
    EXPECT_EQ(tripGrid->collectionView()->numberOfItems(0), 2) << "no camera cell outside the camera roll";
}

TEST_F(PickerTest, TheCoverSheetOpensTheCropPicker) {
    addPhoto();
    // The registration and the window provider are in place before the sheet is shown, since
    // choosing its entry leads to a picker presented on the host.
    registerPhotoPicker();
    ToolUntil::setWindowProvider([this] { return window; });
    ToolUntil::showCoverActionSheet(std::nullopt, std::nullopt, delegate);
    advance(1);
    ASSERT_TRUE(driver.tapAlertAction("更换主页封面图").ok());
    advance(1);
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(host->presentedViewController());
    ASSERT_TRUE(picker);
    // The cover flow asks for 1500 instead of the 828 the initialisers set, and crop mode has to
    // reach the grid as well as the picker.
    EXPECT_EQ(picker->photoWidth, 1500);
    EXPECT_TRUE(picker->isCrop);
    EXPECT_FALSE(picker->allowPickingVideo());
    EXPECT_FALSE(picker->allowPickingOriginalPhoto);
    EXPECT_TRUE(gridOf(picker)->isCrop);
}

TEST_F(PickerTest, AlbumRowsCountTheSelectionAsItChanges) {
    auto trip = library->addAlbum("Trip");
    addPhoto(1200, 900, {trip});
    addPhoto(1200, 900, {trip});
    addPhoto();
    auto picker = openPicker(9);
    auto grid = gridOf(picker);
    // Newest first, item 1 is the photo added last, and items 2 and 3 are the two in Trip. All
    // three count for the camera roll and two for Trip, although they were chosen in another
    // album's grid.
    tap(cellAt(grid, 1)->selectPhotoButton());  // not in Trip
    tap(cellAt(grid, 2)->selectPhotoButton());
    tap(cellAt(grid, 3)->selectPhotoButton());
    tap(driver.findById("picker.back"));
    advance(1);
    auto albums = std::dynamic_pointer_cast<AlbumPickerController>(picker->topViewController());
    ASSERT_TRUE(albums && albums->tableView());
    albums->tableView()->layoutIfNeeded();
    auto roll =
        std::dynamic_pointer_cast<AlbumCell>(albums->tableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    auto tripRow =
        std::dynamic_pointer_cast<AlbumCell>(albums->tableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(roll && tripRow);
    EXPECT_EQ(roll->selectedCountButton()->currentTitle(), "3");
    EXPECT_EQ(tripRow->selectedCountButton()->currentTitle(), "2");
    EXPECT_EQ(tripRow->numLable()->text(), "2");
    EXPECT_EQ(tripRow->selectedCountButton()->frame(), (ui::Rect{375 - 54, 38, 24, 24}));
    // One poster view however often the row is configured.
    for (int i = 0; i < 3; ++i) tripRow->setModel(albums->albumArr[1]);
    const auto views = ui::descendantsOfType<ui::ImageView>(tripRow->contentView());
    EXPECT_EQ(std::count_if(views.begin(), views.end(),
                            [](const auto& v) {
                                return v->frame() == ui::Rect{15, 16, 68, 68};
                            }),
              1);
}

// The album list shows a title, a count, a cover and a selection badge per album: coming back in
// front after the library grew, and reloading on a change while in front, make no photo's model
// whatever the library holds. Only a grid opened from it makes the models of its album.
TEST_F(PickerTest, AlbumListMakesNoPhotoModelWhenItReturnsOrReloads) {
    constexpr int kPhotos = 3000;
    auto trip = library->addAlbum("Trip");
    for (int i = 0; i < kPhotos; ++i) {
        media::ScriptedAsset a;  // grey when asked for: no picture held per photo
        a.pixelWidth = 1200;
        a.pixelHeight = 900;
        // Dates rise by one second per photo, so the highest index is the newest and comes first
        // in the grid.
        a.creationDate = fnd::Date(1.45e9 + i);
        library->addAsset(std::move(a),
                          i % 3 == 0 ? std::vector{trip} : std::vector<media::AssetCollectionPtr>{});
    }
    auto picker = openPicker(9);
    auto grid = gridOf(picker);
    ASSERT_TRUE(grid);
    tap(cellAt(grid, 1)->selectPhotoButton());  // the newest, which is not in Trip
    tap(cellAt(grid, 3)->selectPhotoButton());  // kPhotos - 3, which is
    // Gives up the test's own reference, so that it does not keep the grid alive once the grid is
    // popped.
    grid.reset();
    // The library reads one more photo while the grid is in front.
    library->setListing(true);
    addPhoto();
    library->setListing(false);
    advance(1);

    // madeCount is a running total, so later checks use the difference from here. It is read after
    // the grid has made its models and taken in the added photo; reading it earlier would charge
    // those models to the album list.
    const auto before = AssetModel::madeCount();
    tap(driver.findById("picker.back"));
    advance(1);
    auto albums = std::dynamic_pointer_cast<AlbumPickerController>(picker->topViewController());
    ASSERT_TRUE(albums && albums->tableView());
    EXPECT_EQ(AssetModel::madeCount() - before, 0u) << "models made as the album list came back";

    library->setListing(true);
    // This photo goes into Trip, which changes the album's count and its cover while the list is
    // in front.
    addPhoto(1200, 900, {trip});
    library->setListing(false);
    advance(1);
    EXPECT_EQ(AssetModel::madeCount() - before, 0u) << "models made as the album list reloaded";

    albums->tableView()->layoutIfNeeded();
    auto row = [&](std::int64_t r) {
        return std::dynamic_pointer_cast<AlbumCell>(
            albums->tableView()->cellForRow(ui::IndexPath::forRow(r, 0)));
    };
    ASSERT_TRUE(row(0) && row(1));
    // 3000 at the start and two added later make 3002. Trip has every third of the 3000, which is
    // 1000, and one of the two added, so 1001. The badges stay at 2 and 1, because a new photo is
    // not selected.
    EXPECT_EQ(row(0)->numLable()->text(), std::to_string(kPhotos + 2));
    EXPECT_EQ(row(0)->selectedCountButton()->currentTitle(), "2");
    EXPECT_EQ(row(1)->titleLable()->text(), "Trip");
    EXPECT_EQ(row(1)->numLable()->text(), std::to_string(kPhotos / 3 + 1));
    EXPECT_EQ(row(1)->selectedCountButton()->currentTitle(), "1");
    // Looks through the image requests for the asset that is now last in Trip, the one just added.
    // A list that kept its former cover would not have asked for it.
    const bool coverAsked = std::ranges::any_of(library->requests(), [&](const auto& r) {
        return r.localIdentifier == albums->albumArr[1]->result().lastObject()->localIdentifier;
    });
    EXPECT_TRUE(coverAsked) << "Trip's cover is its newest photo";

    tap(row(1));
    advance(1);
    auto tripGrid = gridOf(picker);
    ASSERT_TRUE(tripGrid);
    EXPECT_EQ(tripGrid->models().size(), static_cast<std::size_t>(kPhotos / 3 + 1));
    // Still measured from the same starting value: 1001 new models are Trip's alone, while
    // building the camera roll's again would add 3002 more.
    EXPECT_EQ(AssetModel::madeCount() - before, static_cast<std::size_t>(kPhotos / 3 + 1))
        << "the grid makes the models of its own album only";
}
