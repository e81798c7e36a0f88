// How the child screens pick an avatar: the single-photo crop picker is presented
// over the current screen and, when the member has picked and cropped, tells its
// client, which reads the crop back from "cropped.png" in the documents folder.
// The picker screen itself belongs to the photo picker; it is installed here as a
// factory (the photo picker's adapter in the app, a scripted one in tests). Main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "graphics/Image.h"
#include "ui/ViewController.h"

class BabyAvatarPickerClient {
public:
    virtual ~BabyAvatarPickerClient() = default;
    // Picking has finished; `picker` is the presented picker (the client dismisses it).
    virtual void avatarPickerDidFinish(const ui::ViewControllerPtr& picker) = 0;
};

namespace baby {

using AvatarPickerFactory = std::function<ui::ViewControllerPtr(std::weak_ptr<BabyAvatarPickerClient>)>;

// One photo, no original, no video, crop on, presented animated on the current screen.
void presentAvatarPicker(std::weak_ptr<BabyAvatarPickerClient> client);
// Replaces the picker screen's maker (cleared between tests).
void setAvatarPickerFactory(AvatarPickerFactory factory);
// Installs the app's own maker: the photo picker's single-photo crop picker, which tells the
// client once the member has cropped (the picker then closes itself, as for every delegate that
// takes its result).
void installCropAvatarPicker();

std::filesystem::path croppedAvatarPath();
// The last crop; none when the file is missing or cannot be decoded.
gfx::ImagePtr croppedAvatar();

}  // namespace baby
