/*
 * Both cameras answer through answerOnMain, which posts the outcome, so a handler never runs
 * inside takePhoto itself. The file-backed camera decodes its image anew on the decode queue for
 * each shot. The scripted one pairs requests with outcomes through two first-in, first-out queues
 * under one mutex: outcomes queued ahead of a request, and handlers still without an outcome.
 */
#include "photos/Camera.h"

#include "foundation/Dispatch.h"
#include "graphics/DecodeQueue.h"
#include "log/Log.h"

namespace media {

namespace {
// An empty handler is allowed and its answer is dropped. The lambda is mutable so that the
// captured photo can be moved out.
void answerOnMain(CameraHandler handler, std::optional<CapturedPhoto> photo) {
    dispatch::main().async([handler = std::move(handler), photo = std::move(photo)]() mutable {
        if (handler) handler(std::move(photo));
    });
}
}  // namespace

std::shared_ptr<FileCamera> FileCamera::create(std::filesystem::path imageFile) {
    return std::make_shared<FileCamera>(PrivateTag{}, std::move(imageFile));
}

bool FileCamera::isAvailable() const {
    return !imageFile_.empty();
}

void FileCamera::takePhoto(CameraHandler onDone) {
    if (imageFile_.empty()) {
        VLOG_INFO("camera: no image file configured; the shot is cancelled");
        answerOnMain(std::move(onDone), std::nullopt);
        return;
    }
    // The task holds its own copy of the path and nothing of the camera, which may be gone before
    // the decode ends.
    gfx::DecodeQueue::shared().async([path = imageFile_, onDone = std::move(onDone)]() mutable {
        // A shot past the pixel limit (a phone's 48 megapixels) is taken shrunk on load, not lost.
        auto image = gfx::Image::fromFileWithinLimit(path);
        if (!image) {
            VLOG_WARN("camera: {}; the shot is cancelled", image.error().message);
            answerOnMain(std::move(onDone), std::nullopt);
            return;
        }
        answerOnMain(std::move(onDone), CapturedPhoto{*image, "public.image"});
    });
}

std::shared_ptr<ScriptedCamera> ScriptedCamera::create() {
    return std::make_shared<ScriptedCamera>(PrivateTag{});
}

std::shared_ptr<ScriptedCamera> ScriptedCamera::installed() {
    return std::dynamic_pointer_cast<ScriptedCamera>(Camera::shared());
}

void ScriptedCamera::setAvailable(bool available) {
    std::lock_guard lock(mutex_);
    available_ = available;
}

bool ScriptedCamera::isAvailable() const {
    std::lock_guard lock(mutex_);
    return available_;
}

// Serves later requests only: after takePhoto, queuePhoto, takePhoto, the second request gets the
// photo and the first still waits for answerOldest.
void ScriptedCamera::queuePhoto(gfx::ImagePtr image) {
    std::lock_guard lock(mutex_);
    queued_.push_back(CapturedPhoto{std::move(image), "public.image"});
}

// A nullopt element is an outcome in itself; only an empty deque means that none is queued.
void ScriptedCamera::queueCancel() {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::nullopt);
}

int ScriptedCamera::takePhotoCount() const {
    std::lock_guard lock(mutex_);
    return count_;
}

int ScriptedCamera::waitingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size());
}

void ScriptedCamera::takePhoto(CameraHandler onDone) {
    std::optional<CapturedPhoto> answer;
    {
        std::lock_guard lock(mutex_);
        ++count_;
        // Refused shots are counted too, and leave the queued outcomes in place for later ones.
        if (!available_) {
            answer = std::nullopt;
        } else if (!queued_.empty()) {
            answer = std::move(queued_.front());
            queued_.pop_front();
        } else {
            waiting_.push_back(std::move(onDone));
            // onDone has been moved into waiting_, so control must not reach the answer below.
            return;
        }
    }
    answerOnMain(std::move(onDone), std::move(answer));
}

// With no request waiting, the photo is dropped, not queued.
bool ScriptedCamera::answerOldest(std::optional<CapturedPhoto> photo) {
    CameraHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) return false;
        handler = std::move(waiting_.front());
        waiting_.pop_front();
    }
    answerOnMain(std::move(handler), std::move(photo));
    return true;
}

bool ScriptedCamera::answerWithPhoto(gfx::ImagePtr image) {
    return answerOldest(CapturedPhoto{std::move(image), "public.image"});
}

bool ScriptedCamera::answerCancelled() {
    return answerOldest(std::nullopt);
}

}  // namespace media
