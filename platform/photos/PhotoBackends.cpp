#include "photos/PhotoBackends.h"

#include <mutex>

#include "foundation/Paths.h"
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

constexpr std::string_view kGranted = "granted";
constexpr std::string_view kDenied = "denied";
constexpr std::size_t kLongestAnswer = 64;

// The prompt of the settings, with the answer written to `file` before the library hears it.
AuthorizationPrompt keepingAnswers(AuthorizationPrompt prompt, std::filesystem::path file) {
    if (!prompt || file.empty()) return prompt;
    return [prompt = std::move(prompt), file = std::move(file)](std::function<void(bool)> answer) {
        prompt([answer = std::move(answer), file](bool granted) {
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            if (auto kept = fnd::writeFileAtomically(file, granted ? kGranted : kDenied); !kept) {
                VLOG_WARN("photo access: the answer is not kept: {}", kept.error().message);
            }
            if (answer) answer(granted);
        });
    };
}

}  // namespace

AuthorizationStatus keptAuthorization(const std::filesystem::path& file) {
    if (file.empty()) return AuthorizationStatus::NotDetermined;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return AuthorizationStatus::NotDetermined;
    // The answer is a word: a longer file, or anything but a regular file, is no answer (and is
    // not read whole at start-up).
    auto text = fnd::readKeptFile(file, kLongestAnswer);
    if (!text) {
        VLOG_WARN("photo access: {} holds no answer ({}); asking again", file.string(), text.error().message);
        return AuthorizationStatus::NotDetermined;
    }
    if (*text == kGranted) return AuthorizationStatus::Authorized;
    if (*text == kDenied) return AuthorizationStatus::Denied;
    VLOG_WARN("photo access: {} holds no answer; asking again", file.string());
    return AuthorizationStatus::NotDetermined;
}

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
    AuthorizationStatus status = settings.authorizationStatus;
    if (status == AuthorizationStatus::NotDetermined) status = keptAuthorization(settings.authorizationFile);
    auto prompt = keepingAnswers(settings.authorizationPrompt, settings.authorizationFile);
    auto library = FolderPhotoLibrary::open(settings.photoFolder, status);
    fnd::Status opened;
    if (!library) {
        // Not readable now is not no photos: the library waits for the folder and lists it when
        // it can, and no photo of it is taken as gone meanwhile.
        VLOG_WARN("photo library: {}; the library is empty until the folder can be read",
                  library.error().message);
        opened = library.takeError();
        library = FolderPhotoLibrary::openUnchecked(settings.photoFolder, status);
    }
    (*library)->setAuthorizationPrompt(std::move(prompt));
    PhotoLibrary::install(std::move(*library));
    return opened;
}

}  // namespace media
