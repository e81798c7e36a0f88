/*
 * Carries a picture from the crop picker to the server, with one file in the documents folder as
 * the hand-over point: presentPicker deletes it, croppedPhoto reads it back after the pick, a size
 * check may refuse it, and upload encodes and posts it. The two size checks share one rule and
 * differ only in when the alert shows. Server answers come back through callbacks, and a name the
 * server accepted is also written to the session's member.
 */
#include "ViewControllers/User/AvatarUpload.h"

#include <system_error>

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "foundation/Paths.h"
#include "log/Log.h"
#include "ui/Nib.h"

namespace avatar {

namespace {

std::filesystem::path croppedFile() {
    return fnd::Paths::documents() / "cropped.png";
}

// Both sides must reach the minimum: 180 x 180 passes, 179 x 400 does not.
bool largeEnough(const gfx::Image& image) {
    const auto size = image.size();
    return size.width >= kMinimumSide && size.height >= kMinimumSide;
}

void showTooSmall() {
    ToolUntil::showAlert(std::string("提示"), std::string("图片尺寸过小"));
}

}  // namespace

void presentPicker(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
    // The error_code overload does not throw, and a file that is not there is no failure, so the
    // first pick needs no special case.
    std::error_code ignored;
    std::filesystem::remove(croppedFile(), ignored);
    ToolUntil::presentImagePicker(std::move(delegate), false);
}

gfx::ImagePtr croppedPhoto() {
    auto data = fnd::readFile(croppedFile());
    if (!data.ok()) return nullptr;
    const auto& bytes = data.value();
    auto image = gfx::Image::decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 1);
    if (!image.ok()) {
        VLOG_WARN("the crop does not decode: {}", image.error().message);
        return nullptr;
    }
    return image.value();
}

bool acceptsSize(const gfx::Image& image) {
    if (largeEnough(image)) return true;
    showTooSmall();
    return false;
}

bool refusedAsTooSmall(ui::ViewController& picker, const gfx::Image& image) {
    if (largeEnough(image)) return false;
    // The alert waits for the dismissal to complete. On the other path the picker is left open,
    // and closing it stays with the caller.
    picker.dismiss(true, [] { showTooSmall(); });
    return true;
}

void upload(const gfx::ImagePtr& image, std::function<void(const std::string&)> done,
            std::function<void(const APIError&)> failed) {
    // A null image ends here with neither callback run.
    if (!image) return;
    auto jpeg = image->jpegData(0.9);
    if (!jpeg.ok()) {
        VLOG_ERROR("the avatar cannot be encoded: {}", jpeg.error().message);
        APIError error;
        error.error = jpeg.error();
        if (failed) failed(error);
        return;
    }
    std::string bytes(jpeg.value().begin(), jpeg.value().end());
    auto request = API::Center::User::uploadAvatar(json::Value::object(), std::move(bytes), "avatar");
    request->withHUD(std::string("上传中"));
    request->performMultipart(
        [done = std::move(done)](const ApiResult& answer) {
            if (done) done(json::getString(answer.result, "AvatarUrl"));
        },
        [failed = std::move(failed)](const APIError& failure) {
            if (failed) failed(failure);
        },
        [](std::int64_t, std::int64_t, std::int64_t) {}, [](std::shared_ptr<RequestHandle>) {});
}

void showFailure(const APIError& failure) {
    ToolUntil::showAlert(std::string(), memberMessage(failure));
}

void sendNameAndGender(const std::string& name, const std::string& gender, std::optional<std::string> hud,
                       std::function<void()> accepted) {
    API::Center::User::modifyNickGender({{"name", name}, {"gender", gender}})
        ->withHUD(std::move(hud))
        ->perform(
            [sent = name, accepted = std::move(accepted)](const ApiResult&) {
                auto& session = AppSession::sharedInstance();
                // With no member in the session only the nickname update is skipped; accepted
                // still runs.
                if (auto member = session.user()) {
                    member->userNick = sent;
                    session.setUser(member);
                }
                if (accepted) accepted();
            },
            [](const APIError& failure) { showFailure(failure); });
}

std::shared_ptr<AddBabySectionHeader> loadHeader() {
    auto loaded = ui::Nib::loadView<AddBabySectionHeader>("AddBabySectionHeader");
    if (!loaded.ok()) {
        VLOG_ERROR("the avatar header does not load: {}", loaded.error().message);
        return nullptr;
    }
    return loaded.value();
}

}  // namespace avatar
