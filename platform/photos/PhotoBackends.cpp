#include "photos/PhotoBackends.h"

#include <mutex>

#include "foundation/Testing.h"
#include "log/Log.h"
#include "photos/Camera.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/ScriptedPhotoLibrary.h"

namespace media {

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<PhotoLibrary> library;
    std::shared_ptr<Camera> camera;
};

// Created on first use and never released; the testing reset is registered
// then, and the scripted default means a test that touches the backends
// before the next reset still sees scripted ones.
Installed& installed() {
    static Installed* state = [] {
        auto* s = new Installed;
        s->library = ScriptedPhotoLibrary::create();
        s->camera = ScriptedCamera::create();
        fnd::registerTestingReset("media.photos", [] { installScriptedPhotoBackendsForTesting(); });
        return s;
    }();
    return *state;
}

}  // namespace

std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
    auto& s = installed();
    std::lock_guard lock(s.mutex);
    return s.library;
}

void PhotoLibrary::install(std::shared_ptr<PhotoLibrary> library) {
    if (!library) return;
    auto& s = installed();
    std::lock_guard lock(s.mutex);
    s.library = std::move(library);
}

std::shared_ptr<Camera> Camera::shared() {
    auto& s = installed();
    std::lock_guard lock(s.mutex);
    return s.camera;
}

void Camera::install(std::shared_ptr<Camera> camera) {
    if (!camera) return;
    auto& s = installed();
    std::lock_guard lock(s.mutex);
    s.camera = std::move(camera);
}

void installScriptedPhotoBackendsForTesting() {
    PhotoLibrary::install(ScriptedPhotoLibrary::create());
    Camera::install(ScriptedCamera::create());
}

fnd::Status installRealRunPhotoBackends(const PhotoSettings& settings) {
    Camera::install(FileCamera::create(settings.cameraImage));
    auto library = FolderPhotoLibrary::open(settings.photoFolder, settings.authorizationStatus);
    if (!library) {
        VLOG_WARN("photo library: {}; the library is empty", library.error().message);
        auto empty = ScriptedPhotoLibrary::create();
        empty->setAuthorizationStatus(settings.authorizationStatus);
        empty->setAuthorizationPrompt(settings.authorizationPrompt);
        PhotoLibrary::install(std::move(empty));
        return library.takeError();
    }
    (*library)->setAuthorizationPrompt(settings.authorizationPrompt);
    PhotoLibrary::install(std::move(*library));
    return {};
}

}  // namespace media
