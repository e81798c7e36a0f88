// The avatar pick and upload that the profile screen and both profile forms share:
// the single-photo crop picker, the crop read back from "cropped.png", the size rule
// (180 pixels on each side at least) and the multipart upload as "avatar.jpg" with
// "上传中" showing; and the forms' sending of the name and gender. Each upload gets a
// number, so a screen can tell its latest upload from an older one whose answer comes
// late. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/APIError.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "foundation/SharedFrom.h"
#include "graphics/Image.h"
#include "ui/ViewController.h"

class ImagePickerControllerDelegate;

namespace avatar {

inline constexpr int kMinimumSide = 180;

// Opens the crop picker for `delegate` (the photo-width flag off), after removing an
// earlier crop so that a stale picture is never read back. The delegate reads the crop
// with croppedPhoto() when told of the pick, and answers that it took it even when it
// refuses the picture, so that the picker always closes.
void presentPicker(std::weak_ptr<ImagePickerControllerDelegate> delegate);
// The crop the picker saved, at scale 1 (its size is in pixels); none when missing
// or unreadable.
gfx::ImagePtr croppedPhoto();
// Whether an image is large enough; when it is not, the alert "提示" / "图片尺寸过小"
// shows and false is answered.
bool acceptsSize(const gfx::Image& image);
// The same check while the picker is still showing: a picture too small closes the picker
// and then shows the alert (one shown over the picker would close with it), answering true.
bool refusedAsTooSmall(ui::ViewController& picker, const gfx::Image& image);
// Encodes the image as JPEG 0.9 and uploads it; `done` gets the answer's "AvatarUrl",
// `failed` the failure (the caller shows it). An image that cannot be encoded fails
// without a request.
void upload(const gfx::ImagePtr& image, std::function<void(const std::string& avatarUrl)> done,
            std::function<void(const APIError&)> failed);
// The common failure alert: the server's text, else the network message.
void showFailure(const APIError& failure);

// Closes the picker, then uploads the image while `form` lives. The answer's address
// becomes the form's `avaterUrl` only when no newer upload was started meanwhile: each
// upload takes the next number of the form's counter `uploads`.
template <class Form>
void uploadOnceClosed(ui::ViewController& picker, Form& form, std::uint64_t Form::*uploads,
                      gfx::ImagePtr image) {
    const std::uint64_t number = ++(form.*uploads);
    picker.dismiss(true, [weak = fnd::weakFrom(&form), uploads, image = std::move(image), number] {
        if (!weak.lock()) return;
        upload(
            image,
            [weak, uploads, number](const std::string& avatarUrl) {
                auto self = weak.lock();
                if (self && number == (*self).*uploads) self->avaterUrl = avatarUrl;
            },
            [](const APIError& failure) { showFailure(failure); });
    });
}

// Sends a profile form's name and gender with `hud` showing. Once the server took them
// the name becomes the session member's nickname and `accepted` runs; failures show the
// common alert.
void sendNameAndGender(const std::string& name, const std::string& gender, std::optional<std::string> hud,
                       std::function<void()> accepted);

// The avatar header of the profile forms (the add-a-child form's header nib); none, logged,
// when the nib does not load.
std::shared_ptr<AddBabySectionHeader> loadHeader();
// The header with a tap on it calling `tapped` on `owner`, held weakly.
template <class Owner>
std::shared_ptr<AddBabySectionHeader> makeHeader(Owner* owner, void (Owner::*tapped)()) {
    auto header = loadHeader();
    if (header) header->addTarget(owner, tapped, ui::ControlEvent::TouchUpInside);
    return header;
}

}  // namespace avatar
