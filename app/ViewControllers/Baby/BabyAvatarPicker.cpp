/*
 * Keeps one replaceable maker of the picker screen and presents what it makes over the current
 * screen. The app's own maker wraps the crop picker and passes its finished call to the client
 * through an adapter; the photos in that call are ignored, since the client reads the crop from
 * the file. A maker has to be installed before the first presentation.
 */
#include "ViewControllers/Baby/BabyAvatarPicker.h"

#include "Picker/ImagePickerController.h"
#include "Reusable/Base/ToolUntil.h"
#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace baby {
namespace {

// Between the crop picker and a child screen: the picker's finished call becomes the client's.
class CropPickerClientAdapter : public ImagePickerControllerDelegate {
public:
    explicit CropPickerClientAdapter(std::weak_ptr<BabyAvatarPickerClient> client)
        : client_(std::move(client)) {}
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& /*photos*/,
                                                     const std::vector<PickerAsset>& /*assets*/,
                                                     bool /*isSelectOriginalPhoto*/) override {
        // The client may have gone while the picker was open; false then tells the picker that
        // nobody took the result.
        auto client = client_.lock();
        if (!client) return false;
        client->avatarPickerDidFinish(picker.shared_from_this());
        return true;
    }

private:
    std::weak_ptr<BabyAvatarPickerClient> client_;
};

// The slot is created on first use, and the reset between tests is registered once along with it.
AvatarPickerFactory& factory() {
    static AvatarPickerFactory slot;
    static const bool registered = [] {
        fnd::registerTestingReset("app.babyAvatarPicker", [] { factory() = nullptr; });
        return true;
    }();
    (void)registered;
    return slot;
}

}  // namespace

void setAvatarPickerFactory(AvatarPickerFactory made) {
    factory() = std::move(made);
}

void installCropAvatarPicker() {
    setAvatarPickerFactory([](std::weak_ptr<BabyAvatarPickerClient> client) -> ui::ViewControllerPtr {
        auto adapter = std::make_shared<CropPickerClientAdapter>(std::move(client));
        ImagePickerRequest request;  // one photo, no original, no video, crop on, upright
        request.delegate = adapter;
        auto picker = ImagePickerController::cropPicker(request);
        // The local pointer to the adapter ends with this function, so the picker is made its
        // owner and keeps it for as long as it is open.
        picker->setOwnedDelegate(adapter);
        return picker;
    });
}

void presentAvatarPicker(std::weak_ptr<BabyAvatarPickerClient> client) {
    if (!factory()) {
        VLOG_ERROR("no photo picker installed; the avatar picker is not shown");
        return;
    }
    auto picker = factory()(std::move(client));
    auto current = ToolUntil::currentViewController();
    // A maker may return no screen, and there may be none to present on; either way nothing is
    // shown.
    if (picker && current) current->present(picker, true);
}

std::filesystem::path croppedAvatarPath() {
    return fnd::Paths::documents() / "cropped.png";
}

gfx::ImagePtr croppedAvatar() {
    // With the error code, a failing check counts as no file instead of throwing. A missing file
    // is not logged, an unreadable one is.
    std::error_code ec;
    if (!std::filesystem::exists(croppedAvatarPath(), ec)) return nullptr;
    auto image = gfx::Image::fromFile(croppedAvatarPath());
    if (!image.ok()) {
        VLOG_WARN("the cropped avatar cannot be read: {}", image.error().message);
        return nullptr;
    }
    return image.value();
}

}  // namespace baby
