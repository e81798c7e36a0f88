#include <gtest/gtest.h>

#include "photos/Camera.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/PhotoBackends.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "testing/TestEnvironment.h"

namespace {
using namespace media;

class PhotoBackendsTest : public harness::TestEnvironment {};

TEST_F(PhotoBackendsTest, RealRunInstallsTheFolderLibraryOrAnEmptyOneWhenTheFolderIsMissing) {
    std::filesystem::create_directories(env().home() / "Photos");
    PhotoSettings real;
    real.photoFolder = env().home() / "Photos";
    real.cameraImage = env().home() / "shot.jpg";
    ASSERT_TRUE(installRealRunPhotoBackends(real).ok());
    EXPECT_TRUE(std::dynamic_pointer_cast<FolderPhotoLibrary>(PhotoLibrary::shared()));
    EXPECT_TRUE(std::dynamic_pointer_cast<FileCamera>(Camera::shared()));
    EXPECT_FALSE(ScriptedPhotoLibrary::installed());

    PhotoSettings missing;
    missing.photoFolder = env().home() / "nowhere";
    missing.authorizationStatus = AuthorizationStatus::Denied;
    EXPECT_FALSE(installRealRunPhotoBackends(missing).ok());
    ASSERT_TRUE(PhotoLibrary::shared());
    EXPECT_EQ(PhotoLibrary::shared()->fetchAllAssets().count(), 0u);
    EXPECT_EQ(PhotoLibrary::shared()->authorizationStatus(), AuthorizationStatus::Denied);
    EXPECT_FALSE(Camera::shared()->isAvailable());
}

}  // namespace
