/*
 * Drives a scripted photo library through image requests, fetches, authorisation and saving, and
 * checks what callers get back. The fixture seeds the installed library with one red 1600 x 1200
 * photo, and tests then set how a coming call will end. Answers are posted to the main queue, so a
 * test makes its call, runs drain() and only then reads what its callback stored. Those callbacks
 * write to the test's locals by reference, so the locals have to outlive the drain.
 */
#include <gtest/gtest.h>

#include "foundation/Testing.h"
#include "photos/Camera.h"
#include "photos/PhotoBackends.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "testing/TestEnvironment.h"

namespace {
using namespace media;

// Only the order of the creation dates matters: the fetch test adds 2000, 1000 and then 500, so
// ascending date order is the reverse of the order of adding.
ScriptedAsset scripted(std::string id, double created, gfx::ImagePtr image = nullptr,
                       MediaType type = MediaType::Image, double duration = 0) {
    ScriptedAsset a;
    a.localIdentifier = std::move(id);
    a.creationDate = fnd::Date(created);
    a.image = std::move(image);
    a.mediaType = type;
    a.duration = duration;
    return a;
}

FetchOptions sortedBy(SortOrder sort) {
    FetchOptions o;
    o.sort = sort;
    return o;
}

// One call of the image callback; a request may produce none, one or two of these.
struct Delivery {
    gfx::ImagePtr image;
    ImageInfo info;
};

class ScriptedPhotoLibraryTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        lib_ = ScriptedPhotoLibrary::installed();
        // A fatal failure here keeps the test body from running with a null library.
        ASSERT_TRUE(lib_);
        photo_ = lib_->addAsset(
            scripted("P1/L0/001", 2000, gfx::Image::filled(gfx::Color::rgba(1, 0, 0), {1600, 1200})));
    }
    // The callback keeps a reference to `into`, which must live until the request has been
    // answered or cancelled. The target has the photo's 4:3 shape, so filling it scales both sides
    // by 0.75 and the final image is exactly 1200 wide.
    ImageRequestId request(std::vector<Delivery>& into, ImageRequestOptions options = {}) {
        return lib_->requestImage(photo_, {1200, 900}, ContentMode::AspectFill, options,
                                  [&into](gfx::ImagePtr image, const ImageInfo& info) {
                                      into.push_back({std::move(image), info});
                                  });
    }
    std::shared_ptr<ScriptedPhotoLibrary> lib_;
    AssetPtr photo_;
};

// What each scripted answer delivers: the degraded flags in order, then whether the last failed.
TEST_F(ScriptedPhotoLibraryTest, EachAnswerDeliversWhatItSays) {
    struct Case {
        ImageAnswer answer;
        DeliveryMode mode;
        // One flag per expected delivery, so the length is also the expected count; an empty list
        // means the callback must not run.
        std::vector<bool> degraded;
        bool fails;
    };
    // The delivery mode matters as well as the answer: DegradedThenFinal gives two deliveries when
    // opportunistic but only the final one for high quality. A failure is a single delivery, not
    // marked degraded, with an error and no image.
    const Case cases[] = {
        {ImageAnswer::DegradedThenFinal, DeliveryMode::Opportunistic, {true, false}, false},
        {ImageAnswer::DegradedThenFinal, DeliveryMode::HighQualityFormat, {false}, false},
        {ImageAnswer::FinalOnly, DeliveryMode::Opportunistic, {false}, false},
        {ImageAnswer::Fail, DeliveryMode::Opportunistic, {false}, true},
        {ImageAnswer::Never, DeliveryMode::Opportunistic, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // A queued answer serves the next request, so each round queues exactly one.
        lib_->queueImageAnswer(c.answer);
        std::vector<Delivery> got;
        ImageRequestOptions options;
        options.deliveryMode = c.mode;
        const auto id = request(got, options);
        EXPECT_TRUE(got.empty()) << "answers come through the main queue";
        drain();
        // Fatal on a mismatch, because the loop below indexes both lists by the same position.
        ASSERT_EQ(got.size(), c.degraded.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].info.degraded, c.degraded[i]);
        if (!got.empty()) {
            EXPECT_EQ(got.back().info.error.has_value(), c.fails);
            EXPECT_EQ(got.back().image == nullptr, c.fails);
            if (!c.fails) {
                EXPECT_EQ(got.back().image->pixelWidth(), 1200);
            }
        }
        // The request is logged even when its answer is Never and nothing was delivered.
        EXPECT_EQ(lib_->requests().back().id, id);
        EXPECT_EQ(lib_->requests().back().answer, c.answer);
        EXPECT_EQ(lib_->requests().back().targetSize, (PixelSize{1200, 900}));
    }
}

TEST_F(ScriptedPhotoLibraryTest, HeldRequestAnswersWhenToldAndCancelSilencesIt) {
    // Set by asset identifier, so it holds for both requests below, unlike a queued answer.
    lib_->setImageAnswer(photo_->localIdentifier, ImageAnswer::Never);
    std::vector<Delivery> held, cancelled;
    const auto heldId = request(held);
    const auto cancelledId = request(cancelled);
    drain();
    EXPECT_TRUE(held.empty());
    lib_->cancelImageRequest(cancelledId);
    // A cancelled request can no longer be answered, but it stays in the log, marked as cancelled,
    // at its place in the order of asking.
    EXPECT_FALSE(lib_->answerImageRequest(cancelledId, ImageAnswer::FinalOnly));
    EXPECT_TRUE(lib_->requests()[1].cancelled);

    // True means the answer was accepted; its two deliveries arrive only with the drain below.
    EXPECT_TRUE(lib_->answerImageRequest(heldId, ImageAnswer::DegradedThenFinal));
    // Cancelling before the posted answers run drops all of them.
    std::vector<Delivery> late;
    lib_->queueImageAnswer(ImageAnswer::DegradedThenFinal);
    const auto lateId = request(late);
    lib_->cancelImageRequest(lateId);
    drain();
    EXPECT_EQ(held.size(), 2u);
    EXPECT_TRUE(cancelled.empty());
    EXPECT_TRUE(late.empty());
    EXPECT_FALSE(lib_->answerImageRequest(heldId, ImageAnswer::FinalOnly)) << "answered once only";
}

TEST_F(ScriptedPhotoLibraryTest, FetchesByIdentifiersFollowTheGivenOrderAndOptions) {
    auto album = lib_->addAlbum("Family");
    auto video = lib_->addAsset(scripted("V1/L0/001", 1000, nullptr, MediaType::Video, 12.4), {album});
    auto older = lib_->addAsset(scripted("P0/L0/001", 500), {album});

    auto ids = [](const FetchResult<Asset>& r) {
        std::vector<std::string> out;
        for (const auto& a : r) out.push_back(a->localIdentifier);
        return out;
    };
    // Unknown identifiers are skipped and a repeated one counts once, at its first place: four
    // asked for, two returned.
    EXPECT_EQ(
        ids(lib_->fetchAssetsWithLocalIdentifiers({"V1/L0/001", "GONE/L0/001", "P1/L0/001", "V1/L0/001"})),
        (std::vector<std::string>{"V1/L0/001", "P1/L0/001"}));
    // The album also holds the video, which the media type filters out.
    EXPECT_EQ(ids(lib_->fetchAssets(*album, FetchOptions{MediaType::Image, SortOrder::LibraryOrder})),
              std::vector<std::string>{"P0/L0/001"});
    EXPECT_EQ(ids(lib_->fetchAssets(*lib_->cameraRoll(), sortedBy(SortOrder::CreationDateAscending))),
              (std::vector<std::string>{"P0/L0/001", "V1/L0/001", "P1/L0/001"}));
    EXPECT_EQ(ids(lib_->fetchAllAssets(sortedBy(SortOrder::CreationDateDescending))).front(), "P1/L0/001");
    EXPECT_EQ(video->pixelWidth, 640) << "a video without image gets a default size";
    EXPECT_EQ(photo_->pixelWidth, 1600);
    // Asking past the end of a one-item result gives an empty pointer.
    EXPECT_FALSE(lib_->fetchAssetsWithLocalIdentifiers({"P0/L0/001"}).object(1));

    // The app's subtype unions: 223 takes the camera roll, recently added and videos; 7 the user albums.
    EXPECT_EQ(lib_->fetchAssetCollections(CollectionType::SmartAlbum, 223).count(), 3u);
    EXPECT_EQ(
        lib_->fetchAssetCollections(CollectionType::SmartAlbum, CollectionSubtype::SmartAlbumUserLibrary)
            .firstObject()
            ->localizedTitle,
        kCameraRollTitle);
    EXPECT_EQ(lib_->fetchAssetCollections(CollectionType::Album, 7).firstObject()->localizedTitle, "Family");
    EXPECT_EQ(lib_->fetchAssetCollections(CollectionType::SmartAlbum, 209).count(), 1u);
    EXPECT_TRUE(older);
}

TEST_F(ScriptedPhotoLibraryTest, AuthorisationIsAnsweredOnTheMainQueueAndGatesFetches) {
    lib_->setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    // The photo is still stored; without authorisation the fetch just comes back empty.
    EXPECT_EQ(lib_->fetchAllAssets().count(), 0u);
    lib_->setAuthorizationAnswer(AuthorizationStatus::Denied);
    // Empty until the callback runs, which tells "not answered yet" from any status.
    std::optional<AuthorizationStatus> answer;
    lib_->requestAuthorization([&](AuthorizationStatus s) { answer = s; });
    EXPECT_FALSE(answer);
    drain();
    EXPECT_EQ(answer, AuthorizationStatus::Denied);
    EXPECT_EQ(lib_->authorizationStatus(), AuthorizationStatus::Denied);

    std::vector<Delivery> got;
    // The asset was obtained before the refusal, yet requesting its image still ends in one
    // delivery, carrying an error.
    request(got);
    drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].info.error.has_value()) << "no images from a library the member refused";

    lib_->setAuthorizationStatus(AuthorizationStatus::Authorized);
    // The photo reappears, so refusal hid the contents without removing them.
    EXPECT_EQ(lib_->fetchAllAssets().count(), 1u);
    // Setting the status directly does not count as a request.
    EXPECT_EQ(lib_->authorizationRequestCount(), 1);
}

TEST_F(ScriptedPhotoLibraryTest, ImageDataAndSavingAreRecorded) {
    std::optional<fnd::Result<ImageData>> data;
    lib_->requestImageData(photo_, {},
                           [&](fnd::Result<ImageData> d, const ImageInfo&) { data = std::move(d); });
    drain();
    // Checks first that the callback ran, then that its result succeeded.
    ASSERT_TRUE(data && data->ok());
    EXPECT_EQ((*data)->dataUti, "public.jpeg");
    EXPECT_TRUE(gfx::Image::decode((*data)->bytes).ok());

    auto jpeg = gfx::Image::filled(gfx::Color::rgba(0, 1, 0), {30, 20})->jpegData(1.0);
    ASSERT_TRUE(jpeg.ok());
    std::optional<fnd::Result<std::string>> saved;
    lib_->saveImageData(*jpeg, [&](fnd::Result<std::string> r) { saved = std::move(r); });
    drain();
    ASSERT_TRUE(saved && saved->ok());
    // The first star unwraps the optional, the second the result: the new asset's identifier. The
    // saved picture comes last in library order.
    EXPECT_EQ(lib_->fetchAssets(*lib_->cameraRoll()).lastObject()->localIdentifier, **saved);
    EXPECT_EQ(lib_->fetchAssets(*lib_->cameraRoll()).lastObject()->pixelWidth, 30);

    lib_->setSaveErrorForTesting(fnd::makeError("test", 1, "disk full"));
    // Cleared so that the earlier success cannot pass for the second answer.
    saved.reset();
    lib_->saveImageData(*jpeg, [&](fnd::Result<std::string> r) { saved = std::move(r); });
    drain();
    ASSERT_TRUE(saved && !saved->ok());
    // The failed attempt's bytes are recorded too, but it adds no asset: the two assets are the
    // fixture's photo and the first save.
    EXPECT_EQ(lib_->savedImageData().size(), 2u);
    EXPECT_EQ(lib_->fetchAllAssets().count(), 2u);
}

TEST_F(ScriptedPhotoLibraryTest, EveryTestStartsWithAFreshScriptedLibrary) {
    // Holding the old library keeps its address in use, so the new one cannot compare equal by
    // reusing it.
    auto before = lib_;
    fnd::runTestingResets();
    auto after = ScriptedPhotoLibrary::installed();
    ASSERT_TRUE(after);
    EXPECT_NE(before, after);
    // The fixture's photo went into the old library, so the new one starts empty.
    EXPECT_EQ(after->fetchAllAssets().count(), 0u);
    EXPECT_TRUE(ScriptedCamera::installed());
}

}  // namespace
