/*
 * Checks how photo settings become the shared photo library and camera of a real run, and how the
 * user's answer about photo access is kept between runs. Each install replaces the backends
 * reached through PhotoLibrary::shared() and Camera::shared(), so the tests read those again after
 * installing. The answer travels from the prompt into a file, and the next install or
 * keptAuthorization reads it back. Anything in that file's place other than a plain answer counts
 * as NotDetermined.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/Paths.h"
#include "photos/Camera.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/PhotoBackends.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "testing/TestEnvironment.h"

namespace {
using namespace media;

class PhotoBackendsTest : public harness::TestEnvironment {};

// A folder that cannot be read at start is reported, and the library waits for it: empty and not
// whole until it lists the folder, which it tries again within the run.
TEST_F(PhotoBackendsTest, RealRunInstallsTheFolderLibraryWhichWaitsForAFolderNotThereYet) {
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
    // The install reports failure yet still puts a library in place, with the status from these
    // settings. No cameraImage is set here, so the camera is unavailable.
    EXPECT_FALSE(installRealRunPhotoBackends(missing).ok());
    ASSERT_TRUE(PhotoLibrary::shared());
    EXPECT_EQ(PhotoLibrary::shared()->fetchAllAssets().count(), 0u);
    EXPECT_EQ(PhotoLibrary::shared()->authorizationStatus(), AuthorizationStatus::Denied);
    EXPECT_FALSE(Camera::shared()->isAvailable());
    auto waiting = std::dynamic_pointer_cast<FolderPhotoLibrary>(PhotoLibrary::shared());
    ASSERT_TRUE(waiting);
    // An ended attempt is not a whole listing: the wait succeeds with the folder absent, while
    // isListedWhole stays false.
    ASSERT_TRUE(waiting->waitUntilListed(60));
    EXPECT_FALSE(waiting->isListedWhole());
    std::filesystem::create_directories(missing.photoFolder);
    ASSERT_TRUE(runUntil([&] {
        // Advancing inside the condition repeats it at each check, until a retry finds the new
        // folder.
        advance(1.0);
        return waiting->isListedWhole();
    }));
}

TEST_F(PhotoBackendsTest, TheAnswerToThePromptIsKeptSoALaterRunDoesNotAsk) {
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        const auto folder = env().home() / "Photos";
        std::filesystem::create_directories(folder);
        // One file for each answer: with a shared one, the pass for false would find the
        // Authorized kept by the pass for true and never ask.
        const auto kept = env().home() / (granted ? "kept-yes" : "kept-no");
        int asked = 0;
        PhotoSettings run;
        run.photoFolder = folder;
        run.authorizationStatus = AuthorizationStatus::NotDetermined;
        run.authorizationFile = kept;
        run.authorizationPrompt = [&](std::function<void(bool)> answer) {
            ++asked;
            answer(granted);
        };
        const auto expected = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;

        // First run: the first look asks, the answer decides and is written down.
        ASSERT_TRUE(installRealRunPhotoBackends(run).ok());
        // Installing leaves the question open; the fetch below is what asks it.
        EXPECT_EQ(PhotoLibrary::shared()->authorizationStatus(), AuthorizationStatus::NotDetermined);
        (void)PhotoLibrary::shared()->fetchAllAssets();
        drain();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(PhotoLibrary::shared()->authorizationStatus(), expected);
        EXPECT_EQ(keptAuthorization(kept), expected);

        // Second run: the kept answer stands, nobody is asked.
        ASSERT_TRUE(installRealRunPhotoBackends(run).ok());
        EXPECT_EQ(PhotoLibrary::shared()->authorizationStatus(), expected);
        (void)PhotoLibrary::shared()->fetchAllAssets();
        drain();
        // The count runs across both installs, so 1 means the second added no prompt.
        EXPECT_EQ(asked, 1);

        // Settings that decide beforehand win over the kept answer.
        run.authorizationStatus = granted ? AuthorizationStatus::Denied : AuthorizationStatus::Authorized;
        // With granted true the file says Authorized and the settings say Denied; Denied must come
        // out.
        ASSERT_TRUE(installRealRunPhotoBackends(run).ok());
        EXPECT_EQ(PhotoLibrary::shared()->authorizationStatus(), run.authorizationStatus);
    }
    // A file that holds something else is no answer.
    const auto odd = env().home() / "odd";
    ASSERT_TRUE(fnd::writeFileAtomically(odd, "maybe").ok());
    EXPECT_EQ(keptAuthorization(odd), AuthorizationStatus::NotDetermined);
    EXPECT_EQ(keptAuthorization(env().home() / "none"), AuthorizationStatus::NotDetermined);
}

TEST_F(PhotoBackendsTest, AHugeOrOddAnswerFileIsNoAnswerAndIsNotReadWhole) {
    namespace fs = std::filesystem;
    const auto file = env().home() / "PhotoAccess";
    // All cases build at the same path. The padded answer is 7 + 100 = 107 bytes, so trimming
    // spaces would wrongly accept it, and a plain blocking open of the FIFO would hang.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        // Sparse: a gigabyte that takes no disk; reading it whole would take seconds.
        {"a gigabyte",
         [&] {
             std::ofstream(file) << "granted";
             // The file still begins with "granted" and continues with zeros, so checking only the
             // start would wrongly accept it.
             fs::resize_file(file, 1ull << 30);
         }},
        {"the answer and more", [&] { std::ofstream(file) << "granted" << std::string(100, ' '); }},
        {"a FIFO nobody writes", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(file); }},
        {"empty", [&] { std::ofstream{file}; }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // Clears a file, FIFO or folder alike; a leftover would make mkfifo fail.
        fs::remove_all(file);
        make();
        EXPECT_EQ(keptAuthorization(file), AuthorizationStatus::NotDetermined);
    }
    fs::remove_all(file);
    // The exact word at the same path is accepted, so the refusals above come from what stood
    // there.
    ASSERT_TRUE(fnd::writeFileAtomically(file, "granted").ok());
    EXPECT_EQ(keptAuthorization(file), AuthorizationStatus::Authorized);
}

}  // namespace
