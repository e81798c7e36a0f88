#include "ViewControllers/Baby/BabyAvatarPicker.h"

#include "Reusable/Base/ToolUntil.h"
#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace baby {
namespace {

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

void presentAvatarPicker(std::weak_ptr<BabyAvatarPickerClient> client) {
    if (!factory()) {
        VLOG_ERROR("no photo picker installed; the avatar picker is not shown");
        return;
    }
    auto picker = factory()(std::move(client));
    auto current = ToolUntil::currentViewController();
    if (picker && current) current->present(picker, true);
}

std::filesystem::path croppedAvatarPath() {
    return fnd::Paths::documents() / "cropped.png";
}

gfx::ImagePtr croppedAvatar() {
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
