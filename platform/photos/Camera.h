// The device camera: take one photo, which the member may cancel. One camera
// is installed per process (Camera::shared()); real runs install a FileCamera,
// tests get a fresh ScriptedCamera before each test. Handlers run on the main queue.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "graphics/Image.h"

namespace media {

struct CapturedPhoto {
    gfx::ImagePtr originalImage;  // as taken, not edited
    std::string mediaType = "public.image";
};

// nullopt: the member cancelled (or there was nothing to take a photo with).
using CameraHandler = std::function<void(std::optional<CapturedPhoto> photo)>;

class Camera {
public:
    virtual ~Camera() = default;
    virtual bool isAvailable() const = 0;
    virtual void takePhoto(CameraHandler onDone) = 0;

    // The installed camera; a scripted one until a backend is installed.
    static std::shared_ptr<Camera> shared();
    static void install(std::shared_ptr<Camera> camera);
};

// Real runs: "taking a photo" reads the configured image file (decoded on a
// global queue). Without a file, or with one that cannot be decoded, the
// shot counts as cancelled (logged).
class FileCamera final : public Camera, public std::enable_shared_from_this<FileCamera> {
public:
    static std::shared_ptr<FileCamera> create(std::filesystem::path imageFile);
    bool isAvailable() const override;
    void takePhoto(CameraHandler onDone) override;

    struct PrivateTag {};
    FileCamera(PrivateTag, std::filesystem::path imageFile) : imageFile_(std::move(imageFile)) {}

private:
    std::filesystem::path imageFile_;
};

// Tests: each takePhoto uses the next queued answer, or waits until the test
// answers it. Answers are posted to the main queue.
class ScriptedCamera final : public Camera, public std::enable_shared_from_this<ScriptedCamera> {
public:
    static std::shared_ptr<ScriptedCamera> create();
    // The installed camera when it is a scripted one, else null.
    static std::shared_ptr<ScriptedCamera> installed();

    void setAvailable(bool available);
    void queuePhoto(gfx::ImagePtr image);
    void queueCancel();
    // Answer the oldest waiting request; false when none waits.
    bool answerWithPhoto(gfx::ImagePtr image);
    bool answerCancelled();

    int takePhotoCount() const;
    int waitingCount() const;

    bool isAvailable() const override;
    void takePhoto(CameraHandler onDone) override;

    struct PrivateTag {};
    explicit ScriptedCamera(PrivateTag) {}

private:
    bool answerOldest(std::optional<CapturedPhoto> photo);

    mutable std::mutex mutex_;
    bool available_ = true;
    int count_ = 0;
    std::deque<std::optional<CapturedPhoto>> queued_;
    std::deque<CameraHandler> waiting_;
};

}  // namespace media
