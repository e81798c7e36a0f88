/*
 * Exercises two cameras through the same takePhoto callback: one whose answers the test queues or
 * gives by hand, and one that takes its picture from an image file. In both, an empty optional
 * passed to the callback means the shot was cancelled. The callbacks write into locals of the
 * test, so each test drains or runs the loop before it looks at them.
 */
#include <gtest/gtest.h>

#include "../../LargePictures.h"
#include "foundation/Paths.h"
#include "photos/Camera.h"
#include "testing/TestEnvironment.h"

namespace {
using namespace media;

class CameraTest : public harness::TestEnvironment {};

TEST_F(CameraTest, ScriptedCameraAnswersQueuedOrWhenTold) {
    auto camera = ScriptedCamera::installed();
    ASSERT_TRUE(camera);
    std::vector<std::optional<CapturedPhoto>> got;
    const auto take = [&] {
        camera->takePhoto([&](std::optional<CapturedPhoto> p) { got.push_back(std::move(p)); });
    };
    const auto red = gfx::Image::filled(gfx::Color::rgba(1, 0, 0), {4, 3});

    camera->queuePhoto(red);
    camera->queueCancel();
    // Queued answers are used in order: the first shot gets the red image, the second the cancel.
    take();
    take();
    take();  // nothing queued: waits for the test
    drain();
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0]);
    EXPECT_EQ(got[0]->originalImage, red);
    EXPECT_EQ(got[0]->mediaType, "public.image");
    EXPECT_FALSE(got[1]);
    EXPECT_EQ(camera->waitingCount(), 1);
    EXPECT_TRUE(camera->answerCancelled());
    // The cancel above used up the one waiting shot, so a further answer finds no taker and
    // returns false.
    EXPECT_FALSE(camera->answerWithPhoto(red)) << "nobody waits any more";
    drain();
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(camera->takePhotoCount(), 3);

    camera->setAvailable(false);
    take();
    drain();
    EXPECT_FALSE(got.back()) << "an unavailable camera cancels";
}

TEST_F(CameraTest, FileCameraTakesItsImageFileOrCancels) {
    const auto path = env().home() / "shot.png";
    auto png = gfx::Image::filled(gfx::Color::rgba(0, 0, 1), {8, 6})->pngData();
    ASSERT_TRUE(png.ok());
    ASSERT_TRUE(fnd::writeFileAtomically(
                    path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))
                    .ok());

    // A progressive JPEG whose decoder would hold 294 MiB of coefficients, whatever it is shrunk
    // to: refused from its header, so the shot is cancelled.
    const auto progressive = env().home() / "progressive.jpg";
    const std::string heavy = large::oneColour(large::Kind::ProgressiveJpeg, 7000, 7000);
    // An empty file would also be cancelled, and the case would pass without testing the
    // progressive JPEG.
    ASSERT_FALSE(heavy.empty());
    ASSERT_TRUE(fnd::writeFileAtomically(progressive, heavy).ok());

    struct Case {
        std::filesystem::path file;
        bool takesPhoto;
    };
    for (const auto& c : {Case{path, true}, Case{env().home() / "missing.jpg", false}, Case{"", false},
                          Case{progressive, false}}) {
        SCOPED_TRACE(c.file.string());
        auto camera = FileCamera::create(c.file);
        // Only an empty path makes the camera unavailable: missing.jpg counts as available, yet
        // its shot is cancelled.
        EXPECT_EQ(camera->isAvailable(), !c.file.empty());
        // The outer optional tells that the callback ran, the inner one whether it brought a
        // photo, so a cancel differs from no answer yet.
        std::optional<std::optional<CapturedPhoto>> got;
        camera->takePhoto([&](std::optional<CapturedPhoto> p) { got = std::move(p); });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        EXPECT_EQ(got->has_value(), c.takesPhoto);
        if (c.takesPhoto) {
            EXPECT_EQ((*got)->originalImage->pixelWidth(), 8);
        }
    }
}

}  // namespace
