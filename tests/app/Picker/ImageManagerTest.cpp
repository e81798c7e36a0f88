/*
 * Tests the picker's model layer: the texts it shows, the image requests it plans, how albums and
 * assets are listed, and the crop file it writes and reads back. A scripted photo library stands
 * in for the device's; tests add assets and albums, queue an answer for the next image request,
 * call ImageManager or the models, and drain the pending work before checking what arrived.
 * Listing albums and writing the crop file call back before they return, so those tests check
 * without draining. The manager is shared between tests, so a flag set on it has to be put back.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "../BundleTestSupport.h"
#include "Picker/AlbumModel.h"
#include "Picker/AssetModel.h"
#include "Picker/ImageManager.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Pics.h"
#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "ViewControllers/User/AvatarUpload.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "graphics/DecodeBudget.h"
#include "photos/ScriptedPhotoLibrary.h"

namespace {

gfx::ImagePtr solid(int w, int h, gfx::Color c = gfx::Color::rgba(0.8, 0.1, 0.1)) {
    return gfx::Image::filled(c, gfx::Size{static_cast<double>(w), static_cast<double>(h)});
}

// Gives each test the installed scripted library, with picking set to allow photos and not videos.
class PhotoLibraryTest : public BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        library = media::ScriptedPhotoLibrary::installed();
        ASSERT_TRUE(library);
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setString(kPickerAllowPickingImageKey, "1");
        defaults.setString(kPickerAllowPickingVideoKey, "0");
    }
    // Adds a photo that reports w x h pixels but carries a picture of at most 64 x 64, which keeps
    // large sizes cheap. A date of 0 means "pick one": each photo then gets a date one second
    // after the one before, so the order of adding is also the order of age.
    media::AssetPtr add(int w, int h, std::vector<media::AssetCollectionPtr> albums = {}, double date = 0) {
        media::ScriptedAsset a;
        a.pixelWidth = w;
        a.pixelHeight = h;
        a.image = solid(std::min(w, 64), std::min(h, 64));
        a.creationDate = fnd::Date(date == 0 ? 1.0e9 + static_cast<double>(++added) : date);
        return library->addAsset(std::move(a), albums);
    }
    std::shared_ptr<media::ScriptedPhotoLibrary> library;
    int added = 0;
};

}  // namespace

TEST(PickerTexts, DurationAndSizeTexts) {
    // Minutes are not turned into hours, so 3600 seconds read "60:00".
    const std::pair<std::int64_t, const char*> durations[] = {{0, "0:00"},     {9, "0:09"},    {10, "0:10"},
                                                              {59, "0:59"},    {60, "1:00"},   {69, "1:09"},
                                                              {3599, "59:59"}, {3600, "60:00"}};
    for (const auto& [s, text] : durations)
        EXPECT_EQ(ImageManager::getNewTimeFromDurationSecond(s), text) << s;

    // The change to M comes at a tenth of a mebibyte, not at a whole one: 104857 / 1048576 is just
    // under 0.1 and reads "102K" (102.4 without its fraction), while one byte more reads "0.1M".
    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0B"}, {1023, "1023B"}, {1024, "1K"}, {104857, "102K"}, {104858, "0.1M"}, {1572864, "1.5M"}};
    for (const auto& [n, text] : sizes) EXPECT_EQ(ImageManager::getBytesFromDataLength(n), text) << n;
}

TEST(PickerTexts, DisplayNamesTakeTheFirstKeyFound) {
    // Titles are matched by a part of them, with case respected. "Rolling Stream" holds both
    // "Roll" and "Stream" and gets the camera roll's name, because that key is looked for first.
    // "videos" matches nothing and is returned as it came.
    const std::pair<const char*, const char*> names[] = {
        {"Camera Roll", "相机胶卷"},    {"My Photo Stream", "我的照片流"},
        {"Recently Added", "最近添加"}, {"Selfies", "自拍"},
        {"Screenshots", "截屏"},        {"Videos", "视频"},
        {"Panoramas", "全景照片"},      {"Favorites", "个人收藏"},
        {"Rolling Stream", "相机胶卷"}, {"Holiday", "Holiday"},
        {"videos", "videos"},           {"", ""}};
    for (const auto& [title, name] : names) EXPECT_EQ(ImageManager::getNewAlbumName(title), name) << title;
}

TEST_F(PhotoLibraryTest, RequestWidthsTargetsAndThresholds) {
    // A 375-point screen: a 173 x 173 thumbnail (173.5 truncated to whole pixels).
    auto& manager = ImageManager::manager();
    EXPECT_EQ(manager.gridThumbnailSize(), (media::PixelSize{173, 173}));
    media::Asset photo;
    photo.pixelWidth = 1000;
    photo.pixelHeight = 1500;
    struct Case {
        PhotoRequestKind kind;
        double width;
        media::PixelSize target;
        bool thumbnail;
    };
    // The results fit a width cut to at most 600 and then multiplied by 2, or by 3 for a crop:
    // 1000 becomes 600, then 1200 or 1800, and the height follows the photo's 2:3 shape. Small
    // requests use the grid thumbnail instead, but the limit differs: Plain does so below 150, Fit
    // up to and including 150, and Crop still asks for 450 x 675 at 150.
    const Case cases[] = {
        {PhotoRequestKind::Plain, 1000, {1200, 1800}, false},
        {PhotoRequestKind::Crop, 1000, {1800, 2700}, false},
        {PhotoRequestKind::Plain, 150, {300, 450}, false},
        {PhotoRequestKind::Crop, 150, {450, 675}, false},
        {PhotoRequestKind::Fit, 150, {173, 173}, true},
        {PhotoRequestKind::Fit, 151, {302, 453}, false},
        {PhotoRequestKind::Plain, 149, {173, 173}, true},
        {PhotoRequestKind::Plain, 375, {750, 1125}, false},
    };
    for (const auto& c : cases) {
        const auto plan = manager.planRequest(c.kind, photo, c.width);
        EXPECT_EQ(plan.target, c.target) << static_cast<int>(c.kind) << " at " << c.width;
        EXPECT_EQ(plan.usesGridThumbnail, c.thumbnail);
    }

    // What the library is asked for: aspect fill, fast resize, unadjusted only for the fitted form.
    auto asset = add(1000, 1500);
    // Without a width the call uses that of the 375-point screen, which gives the 750 x 1125
    // checked below.
    manager.getPhotoWithAsset(PickerAsset{asset}, nullptr);
    manager.getPhotoWithAssetFit(PickerAsset{asset}, 600, nullptr);
    // An address and an empty asset have nothing in the library to ask for. They get the invalid
    // id and make no request, which is why only two requests are counted.
    EXPECT_EQ(manager.getPhotoWithAsset(PickerAsset{std::string("https://x/y.jpg")}, 300, nullptr),
              media::kInvalidImageRequestId);
    EXPECT_EQ(manager.getPhotoWithAsset(PickerAsset{}, 300, nullptr), media::kInvalidImageRequestId);
    const auto requests = library->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].targetSize, (media::PixelSize{750, 1125}));
    EXPECT_EQ(requests[0].contentMode, media::ContentMode::AspectFill);
    EXPECT_EQ(requests[0].options.resizeMode, media::ResizeMode::Fast);
    EXPECT_EQ(requests[0].options.version, media::ImageVersion::Current);
    EXPECT_EQ(requests[1].options.version, media::ImageVersion::Unadjusted);
    EXPECT_EQ(requests[1].targetSize, (media::PixelSize{1200, 1800}));
}

TEST_F(PhotoLibraryTest, DeliveriesPassDegradedFirstAndDropFailures) {
    auto asset = add(800, 600);
    std::vector<bool> degraded;
    // Nothing is queued for this request, so the library gives its usual answer: a degraded image
    // first and the final one after it.
    ImageManager::share().getPhotoWithAsset(
        PickerAsset{asset}, [&](gfx::ImagePtr image, const media::ImageInfo&, bool isDegraded) {
            EXPECT_TRUE(image);
            EXPECT_EQ(image->scale(), 1);
            degraded.push_back(isDegraded);
        });
    // A queued answer is used up by the next request, so each one is queued just before the call
    // it is meant for.
    library->queueImageAnswer(media::ImageAnswer::Fail);
    ImageManager::share().getPhotoWithAsset(PickerAsset{asset},
                                            [&](gfx::ImagePtr, const media::ImageInfo&, bool) {
                                                ADD_FAILURE() << "a failed request reaches no caller";
                                            });
    library->queueImageAnswer(media::ImageAnswer::Never);
    ImageManager::share().getPhotoWithAsset(PickerAsset{asset},
                                            [&](gfx::ImagePtr, const media::ImageInfo&, bool) {
                                                ADD_FAILURE() << "a library that never answers calls nothing";
                                            });
    // The callbacks run here, so the locals they capture have to live until this point.
    drain();
    EXPECT_EQ(degraded, (std::vector<bool>{true, false}));
}

TEST_F(PhotoLibraryTest, UprightRedrawTurnsEveryOrientation) {
    // A 2 x 1 picture: red on the left, blue on the right.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    // Made with a scale of 2, so the check for 1 below shows that the redraw resets the scale.
    auto image = gfx::Image::fromRgba(2, 1, rgba, 2).value();
    struct Case {
        int orientation;
        int w, h;
        std::uint8_t firstRed;  // red channel of the first pixel after the redraw
    };
    // The quarter turns swap the sides to 1 x 2. Orientation 3 brings the left end, red, to the
    // top, and orientation 2 the right end, blue. The half turn (1) and the sideways mirror (4)
    // put blue first, while the upside-down mirror (5) leaves red first in a single row. 9 is
    // outside the known range and is drawn as it is.
    const Case cases[] = {{0, 2, 1, 255}, {1, 2, 1, 0},   {2, 1, 2, 0}, {3, 1, 2, 255}, {4, 2, 1, 0},
                          {5, 2, 1, 255}, {6, 1, 2, 255}, {7, 1, 2, 0}, {9, 2, 1, 255}};
    for (const auto& c : cases) {
        auto upright = ImageManager::fixOrientation(image, c.orientation);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->scale(), 1) << c.orientation;
        EXPECT_EQ(upright->pixelWidth(), c.w) << c.orientation;
        EXPECT_EQ(upright->pixelHeight(), c.h) << c.orientation;
        EXPECT_EQ(upright->rgbaPixels().value()[0], c.firstRed) << c.orientation;
    }
    // The argument uses the numbering of the table above and not the values of an EXIF tag, where
    // 3 means a half turn.
    EXPECT_EQ(ImageManager::exifOrientation(3), gfx::ImageOrientation::Right);
    EXPECT_EQ(ImageManager::exifOrientation(2), gfx::ImageOrientation::Left);
}

TEST_F(PhotoLibraryTest, ScalingOnlyShrinks) {
    auto wide = solid(1000, 2000);
    auto narrow = solid(500, 80);
    auto scaled = ImageManager::scaleImage(wide, gfx::Size{828, 1656});
    EXPECT_EQ(scaled->pixelWidth(), 828);
    EXPECT_EQ(scaled->pixelHeight(), 1656);
    // The target is larger than the picture, so the very same object comes back; the comparison is
    // of pointers, not of pixels.
    EXPECT_EQ(ImageManager::scaleImage(narrow, gfx::Size{828, 132}), narrow);
}

TEST_F(PhotoLibraryTest, AlbumOrderFiltersAndCounts) {
    // The user library's title decides the camera roll; it is met after another smart album.
    auto selfies = library->addAlbum("Selfies", media::CollectionType::SmartAlbum,
                                     media::CollectionSubtype::SmartAlbumSelfPortraits);
    auto deleted = library->addAlbum("Recently Deleted", media::CollectionType::SmartAlbum,
                                     media::CollectionSubtype::SmartAlbumScreenshots);
    auto trip = library->addAlbum("Trip");
    auto small = library->addAlbum("Tiny");
    auto stream = library->addAlbum("My Photo Stream", media::CollectionType::Album,
                                    media::CollectionSubtype::AlbumSyncedAlbum);
    // The sizes test the lower limit: 300 x 300 is listed, but 299 x 4000 is not, so both sides
    // have to reach 300. The camera roll therefore holds two of the four photos, and the user
    // album with only small ones is still listed, with 0.
    auto big = add(1200, 900, {selfies, trip, stream, deleted});
    add(300, 300, {trip});
    add(299, 4000, {small});
    add(100, 100, {small});

    int cropNotices = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        kIsCropNotification, [&](const fnd::Notification&) { ++cropNotices; });
    auto& manager = ImageManager::manager();
    // Cropping has to be switched on before the albums are listed, because the notices are sent
    // during the listing.
    manager.isCrop = true;
    std::vector<AlbumModelPtr> albums;
    manager.getAllAlbums(false, true, [&](std::vector<AlbumModelPtr> list) { albums = std::move(list); });

    std::vector<std::string> names;
    // Writes the count next to the number of models, so a count that ignored the size limit would
    // show up, as in "Tiny:2/0".
    for (const auto& a : albums)
        names.push_back(a->name + ":" + std::to_string(a->count) + "/" + std::to_string(a->models().size()));
    // Camera roll first, the stream second, the other smart albums, then the user albums; the
    // deleted one never; the recently-added and video albums of the library have no photos here.
    EXPECT_EQ(names, (std::vector<std::string>{"相机胶卷:2/2", "我的照片流:1/1", "自拍:1/1", "Trip:2/2",
                                               "Tiny:0/0"}));
    // The camera roll's assets are oldest first.
    EXPECT_TRUE(sameAsset(albums[0]->models().front()->asset, PickerAsset{big}));
    // The two are the camera roll and the selfies. The photo stream was added as an ordinary album
    // and sends none.
    EXPECT_EQ(cropNotices, 2) << "one per listed smart album while cropping";
    manager.isCrop = false;
}

TEST(AlbumOrder, CameraRollFirstStreamSecond) {
    struct Case {
        std::vector<std::pair<const char*, bool>> met;  // title, smart album
        std::vector<std::string> order;
    };
    // Albums are placed one at a time as they are met. In the second row Selfies goes in first,
    // Camera Roll then moves in before it, and the stream takes the place after Camera Roll. A
    // stream met while the list is empty just becomes the first. A second camera roll title goes
    // ahead of the earlier one, and a second stream goes to the second place, before Trip.
    const Case cases[] = {
        {{{"我的照片流", false}, {"Trip", false}}, {"我的照片流", "Trip"}},
        {{{"Selfies", true}, {"Camera Roll", true}, {"My Photo Stream", false}},
         {"Camera Roll", "My Photo Stream", "Selfies"}},
        {{{"Camera Roll", true}, {"相机胶卷", true}}, {"相机胶卷", "Camera Roll"}},
        {{{"所有照片", true}, {"Selfies", true}}, {"所有照片", "Selfies"}},
        {{{"My Photo Stream", true}, {"Trip", false}, {"My Photo Stream", false}},
         {"My Photo Stream", "My Photo Stream", "Trip"}},
    };
    for (const auto& c : cases) {
        std::vector<AlbumModelPtr> albums;
        for (const auto& [title, smart] : c.met) {
            auto m = std::make_shared<AlbumModel>();
            m->name = title;
            ImageManager::placeAlbum(albums, m, title, smart);
        }
        std::vector<std::string> order;
        for (const auto& a : albums) order.push_back(a->name);
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(PhotoLibraryTest, VideosCarryTheirDurationWhenAllowed) {
    media::ScriptedAsset clip;
    clip.mediaType = media::MediaType::Video;
    clip.pixelWidth = 640;
    clip.pixelHeight = 480;
    clip.duration = 12.5;
    library->addAsset(clip);
    auto all = library->fetchAllAssets();
    std::vector<AssetModelPtr> models;
    // The first flag allows videos and the second photos.
    ImageManager::manager().getAssetsFromFetchResult(all, true, false,
                                                     [&](std::vector<AssetModelPtr> m) { models = m; });
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->type, AssetModelMediaTypeVideo);
    EXPECT_EQ(models[0]->timeLength, "0:12") << "12.5 s rounds half to even";
    // The callback still runs when nothing passes the flags: it delivers an empty list, which
    // replaces the one model from before.
    ImageManager::manager().getAssetsFromFetchResult(all, false, true,
                                                     [&](std::vector<AssetModelPtr> m) { models = m; });
    EXPECT_TRUE(models.empty());
}

TEST_F(PhotoLibraryTest, NoPermissionListsNothing) {
    add(800, 800);
    library->setAuthorizationStatus(media::AuthorizationStatus::Denied);
    bool called = false;
    ImageManager::manager().getCameraRollAlbum(false, true, [&](AlbumModelPtr) { called = true; });
    ImageManager::manager().getAllAlbums(false, true, [&](std::vector<AlbumModelPtr>) { called = true; });
    // Without permission the callbacks are not called at all, not even with an empty list, so a
    // caller cannot count on an answer.
    EXPECT_FALSE(called);
    EXPECT_FALSE(ImageManager::manager().authorizationStatusAuthorized());
}

TEST_F(PhotoLibraryTest, ModelsFromRecordPicturesAndTheRecordedMark) {
    auto kept = add(800, 800);
    auto recorded = add(900, 900);
    auto handle = database();
    ASSERT_TRUE(handle);
    // The mark comes from the database, so the uploaded record has to be stored before the models
    // are made. The lambda's status is passed on by write(), so a failed add() fails the test
    // here.
    ASSERT_TRUE(handle
                    ->write([&]() -> fnd::Status {
                        auto p = std::make_shared<Pics>();
                        p->setStatus(Pics::Uploaded);
                        p->setAssetsId(recorded->localIdentifier);
                        return handle->add(p);
                    })
                    .ok());
    EXPECT_TRUE(AssetModel::modelWithAsset(PickerAsset{recorded}, 0)->isUp());
    EXPECT_FALSE(AssetModel::modelWithAsset(PickerAsset{kept}, 0)->isUp());

    auto fromLibrary = std::make_shared<Pics>();
    fromLibrary->setAssetsId(recorded->localIdentifier);
    fromLibrary->setPhotoTime("2016-03-05");
    auto m = AssetModel::modelWithAsset(PickerAsset{fromLibrary}, 0);
    // A record picture that names a library photo is turned into that photo, while its date is
    // taken from the record.
    EXPECT_TRUE(sameAsset(m->asset, PickerAsset{recorded}));
    EXPECT_FALSE(m->isUp()) << "a record picture is never marked";
    EXPECT_EQ(m->photoTime, "2016-03-05");

    auto gone = std::make_shared<Pics>();
    gone->setAssetsId("NO-SUCH-ID/L0/001");
    auto g = AssetModel::modelWithAsset(PickerAsset{gone}, 0);
    // When the photo is gone the asset is empty, but the identifier is kept, so the model can
    // still be told apart.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(g->asset));
    EXPECT_EQ(g->localidentifier, "NO-SUCH-ID/L0/001");

    auto posted = std::make_shared<Pics>();
    posted->setSize800("https://img.example/800.jpg");
    auto a = AssetModel::modelWithAsset(PickerAsset{posted}, 0);
    // A record with only an uploaded picture carries its address as the asset and has no library
    // identifier. ImageManager fetches nothing for such an asset, so the callback stays silent.
    ASSERT_TRUE(addressAsset(a->asset));
    EXPECT_EQ(*addressAsset(a->asset), "https://img.example/800.jpg");
    EXPECT_EQ(a->localidentifier, "");
    bool delivered = false;
    ImageManager::share().getPhotoWithAsset(
        a->asset, [&](gfx::ImagePtr, const media::ImageInfo&, bool) { delivered = true; });
    drain();
    EXPECT_FALSE(delivered);
}

TEST_F(PhotoLibraryTest, SelectionCountsFollowTheModels) {
    auto trip = library->addAlbum("Trip");
    auto a = add(800, 800, {trip});
    auto b = add(800, 800, {trip});
    auto c = add(800, 800);
    std::vector<AssetModelPtr> selection;
    for (const auto& x : {a, b, c}) selection.push_back(AssetModel::modelWithAsset(PickerAsset{x}, 0));

    AlbumModel album;
    album.setSelectedModels(selection);
    // The selection is kept even though there is nothing to compare it with yet; setResult() then
    // counts again. Either order of the two calls is therefore allowed.
    EXPECT_EQ(album.selectedCount, 0u) << "no models yet";
    album.setResult(library->fetchAssets(*trip));
    // The album builds its own models from the result, so the match is by asset and not by object.
    // Two of the three selected photos are in the album.
    EXPECT_EQ(album.selectedCount, 2u);
    album.setSelectedModels({selection[2]});
    EXPECT_EQ(album.selectedCount, 0u);
}

TEST_F(PhotoLibraryTest, CropFileIsCheckedAndNeverStale) {
    auto& manager = ImageManager::share();
    EXPECT_FALSE(manager.getPhotoToDocument()) << "before any crop";
    // Starts as an error, so an ok status can only come from the callback.
    fnd::Status written = fnd::makeError("x", 1, "not called");
    manager.savePhotoToDocumentWithImage(solid(40, 40), [&](fnd::Status s) { written = std::move(s); });
    ASSERT_TRUE(written.ok());
    ASSERT_TRUE(manager.getPhotoToDocument());
    EXPECT_EQ(manager.getPhotoToDocument()->pixelWidth(), 40);

    // The next crop starts by removing the file; a failed write then leaves nothing to read.
    manager.removePhotoDocument();
    EXPECT_FALSE(manager.getPhotoToDocument());
    manager.savePhotoToDocumentWithImage(nullptr, [&](fnd::Status s) { written = std::move(s); });
    // The status was ok from the first save, so a failure here shows that the callback ran again
    // for the missing image.
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(manager.getPhotoToDocument());

    // A damaged file reads as none.
    std::ofstream(ImageManager::cropFilePath()) << "not a png";
    EXPECT_FALSE(manager.getPhotoToDocument());
}

// A crop the member made is read back whatever the workers' decodes hold: each screen's read of
// the crop file (a cover's, the member's avatar's, a child's avatar's) decodes on the main
// thread within its own reserve, with the decode budget full.
TEST_F(PhotoLibraryTest, EveryCropReadBackDecodesWithTheDecodeBudgetFull) {
    fnd::Status written = fnd::makeError("x", 1, "not called");
    ImageManager::share().savePhotoToDocumentWithImage(solid(1242, 1242),
                                                       [&](fnd::Status s) { written = s; });
    ASSERT_TRUE(written.ok());
    auto& budget = gfx::DecodeBudget::shared();
    // Takes the whole budget without waiting. The reservation is held by this local until the test
    // ends, so a read that drew on the shared budget would find no room.
    auto full = budget.reserve(budget.capacity(), gfx::DecodeBudget::Wait::Never);
    ASSERT_TRUE(full.ok());
    const std::pair<const char*, std::function<gfx::ImagePtr()>> reads[] = {
        {"cover", [] { return ImageManager::share().getPhotoToDocument(); }},
        {"member's avatar", [] { return avatar::croppedPhoto(); }},
        {"child's avatar", [] { return baby::croppedAvatar(); }},
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        auto crop = read();
        ASSERT_TRUE(crop) << "the crop was dropped";
        EXPECT_EQ(crop->pixelWidth(), 1242);
    }
    // The total is still exactly the capacity, so the reads neither added to the shared amount nor
    // gave any of it back.
    EXPECT_EQ(budget.reserved(), budget.capacity()) << "the workers' room changed";
}

// The original's size is the sum of the files' sizes, asked as lengths: no photo's data is read.
TEST_F(PhotoLibraryTest, SelectionSizeAfterTheLastAnswer) {
    media::ScriptedAsset big;
    big.pixelWidth = big.pixelHeight = 800;
    big.data.assign(std::size_t{3} << 20, 0xFF);
    // Copied before the first asset is moved into the library, since a moved-from object can no
    // longer be relied on for its sizes.
    media::ScriptedAsset small = big;
    small.data.assign(std::size_t{1} << 19, 0xFF);
    auto a = library->addAsset(std::move(big));
    auto b = library->addAsset(std::move(small));
    std::vector<AssetModelPtr> models = {AssetModel::modelWithAsset(PickerAsset{a}, 0),
                                         AssetModel::modelWithAsset(PickerAsset{b}, 0)};
    std::vector<std::string> answers;
    ImageManager::manager().getPhotosBytesWithArray(models, [&](std::string t) { answers.push_back(t); });
    drain();
    ASSERT_EQ(answers.size(), 1u);
    // 3 MiB and half a MiB make 3.5 MiB. There is one answer for the whole selection, not one per
    // photo.
    EXPECT_EQ(answers[0], "3.5M");
    for (const auto& r : library->requests())
        EXPECT_FALSE(r.imageData) << "a photo's data was read to count it";
    answers.clear();
    // An empty selection gets no answer, not even "0B", so the caller has to reset its own text.
    ImageManager::manager().getPhotosBytesWithArray({}, [&](std::string t) { answers.push_back(t); });
    drain();
    EXPECT_TRUE(answers.empty());
}

TEST_F(PhotoLibraryTest, APhotoOnlyInTheCloudComesFromItsData) {
    media::ScriptedAsset a;
    a.pixelWidth = 2000;
    a.pixelHeight = 1000;
    // The picture has its full size here, unlike those from add(), because the test measures the
    // width that reaches the caller.
    a.image = solid(2000, 1000);
    auto asset = library->addAsset(std::move(a));
    struct Case {
        bool fit;
        int width;  // of what the caller gets
    };
    for (const auto& c : {Case{false, 1200}, Case{true, 2000}}) {
        // The first request is told that the photo is in the cloud, and the manager then makes a
        // second one for the photo's data. The caller hears only of the second, so exactly one
        // width is recorded.
        library->queueImageAnswer(media::ImageAnswer::InCloud);
        std::vector<int> widths;
        auto done = [&](gfx::ImagePtr image, const media::ImageInfo&, bool) {
            widths.push_back(image->pixelWidth());
        };
        if (c.fit) {
            ImageManager::share().getPhotoWithAssetFit(PickerAsset{asset}, 600, done);
        } else {
            ImageManager::share().getPhotoWithAsset(PickerAsset{asset}, 600, done);
        }
        drain();
        drain();
        // The plain form scales the data down to its target; the fitted one keeps it.
        EXPECT_EQ(widths, (std::vector<int>{c.width})) << c.fit;
        const auto requests = library->requests();
        // The library keeps the requests of both passes, so the count is only a lower limit and
        // the check looks at the latest one.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_TRUE(requests.back().imageData);
        EXPECT_TRUE(requests.back().options.networkAccessAllowed);
    }
}
