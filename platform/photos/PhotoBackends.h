// Choosing the photo library and camera of the process. Real runs call
// installRealRunPhotoBackends() at start-up with the configured paths; before
// any installation (and before every test) the scripted backends are in place.
#pragma once

#include <filesystem>

#include "foundation/Result.h"
#include "photos/PhotoLibrary.h"

namespace media {

struct PhotoSettings {
    std::filesystem::path photoFolder;  // the library's photos
    std::filesystem::path cameraImage;  // what the camera "takes"; empty: no camera
    AuthorizationStatus authorizationStatus = AuthorizationStatus::Authorized;
    // Asked at the first fetch when the status is NotDetermined.
    AuthorizationPrompt authorizationPrompt;
    // Where the member's answer to the prompt is kept, as the system keeps it for an app: with
    // a status of NotDetermined an answer found there is the status, and no one is asked again.
    // Empty: answers last for the run only.
    std::filesystem::path authorizationFile;
};

// The answer kept in `file` ("granted" or "denied"), NotDetermined when there is none.
AuthorizationStatus keptAuthorization(const std::filesystem::path& file);

// Installs a FolderPhotoLibrary and a FileCamera. A photo folder that cannot be read is
// reported; the library is empty and not whole (the app still runs) until it can be listed.
[[nodiscard]] fnd::Status installRealRunPhotoBackends(const PhotoSettings& settings);

// Fresh scripted library and camera (what the testing reset runs).
void installScriptedPhotoBackendsForTesting();

}  // namespace media
