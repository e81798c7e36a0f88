#include "PhotoRun.h"

#include <filesystem>

#include "Reusable/Base/MainBundle.h"
#include "Reusable/Base/ToolUntil.h"
#include "RunSettings.h"
#include "foundation/Paths.h"
#include "json/Json.h"
#include "log/Log.h"
#include "photos/PhotoBackends.h"
#include "ui/AlertController.h"
#include "ui/Device.h"

namespace fs = std::filesystem;

namespace PhotoRun {

namespace {

// The sample library of the build, copied once into the home's documents.
fnd::Result<fs::path> sampleLibrary() {
    const fs::path source = MainBundle::resourceFolder() / "SamplePhotos";
    const fs::path target = fnd::Paths::documents() / "SamplePhotos";
    std::error_code ec;
    if (fs::exists(target, ec)) return target;
    if (!fs::is_directory(source, ec))
        return fnd::makeError("velmor.photos", 1, "the build has no sample photos");
    fs::create_directories(target.parent_path(), ec);
    fs::copy(source, target, fs::copy_options::recursive, ec);
    if (ec) return fnd::makeError("velmor.photos", 2, "cannot copy the sample photos: " + ec.message());
    // A family's photos are the member's own, as every other file of the home: owner-only.
    fs::permissions(target, fs::perms::owner_all, ec);
    for (auto it = fs::recursive_directory_iterator(target, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const bool folder = it->is_directory();
        fs::permissions(it->path(),
                        folder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write, ec);
    }
    if (ec)
        return fnd::makeError("velmor.photos", 3,
                              "cannot make the sample photos owner-only: " + ec.message());
    return target;
}

}  // namespace

const char* const kPhotoAccessFile = "PhotoAccess";

void askForPhotoAccess(std::function<void(bool granted)> answer) {
    // Over everything, as the system's own alert: the picker that looked is usually presented.
    auto top = ToolUntil::currentViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    if (!top) {
        // Nothing on screen to ask over: the question stays open, as the system's would.
        VLOG_WARN("photo access: no screen to ask on");
        return;
    }
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
    auto alert = ui::AlertController::make("“" + ui::Device::current().displayName() + "”想访问您的照片",
                                           std::nullopt, ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{"不允许", ui::AlertActionStyle::Default,
                                     [shared](const ui::AlertAction&) { (*shared)(false); }});
    alert->addAction(ui::AlertAction{"好", ui::AlertActionStyle::Default,
                                     [shared](const ui::AlertAction&) { (*shared)(true); }});
    top->present(alert, true);
}

void addDeviceNames(ui::DeviceSettings& device) {
    const auto settings = RunSettings::read();
    if (auto v = json::optString(settings, "genericModel")) device.genericModel = *v;
    if (auto v = json::optString(settings, "displayName")) device.displayName = *v;
}

fnd::Status install() {
    const auto settings = RunSettings::read();
    media::PhotoSettings photos;
    if (auto folder = json::optString(settings, "photoFolder"); folder && !folder->empty()) {
        photos.photoFolder = *folder;
    } else {
        auto sample = sampleLibrary();
        if (!sample.ok()) return sample.error();
        photos.photoFolder = *sample;
    }
    if (auto camera = json::optString(settings, "cameraImage"); camera && !camera->empty()) {
        photos.cameraImage = *camera;
    } else {
        photos.cameraImage = MainBundle::resourceFolder() / "SamplePhotos" / "IMG_0006.jpg";
    }
    // As on the phone, the first look into the library asks, and the answer is kept for the next
    // runs; a settings file may decide it beforehand ("granted" or "denied"), and then no one asks.
    const auto authorization = json::optString(settings, "photoAuthorization").value_or("prompt");
    if (authorization == "granted") {
        photos.authorizationStatus = media::AuthorizationStatus::Authorized;
    } else if (authorization == "denied") {
        photos.authorizationStatus = media::AuthorizationStatus::Denied;
    } else {
        if (authorization != "prompt") {
            VLOG_WARN("photoAuthorization \"{}\" is not granted, denied or prompt; asking", authorization);
        }
        photos.authorizationStatus = media::AuthorizationStatus::NotDetermined;
        photos.authorizationPrompt = askForPhotoAccess;
        photos.authorizationFile = fnd::Paths::preferences() / kPhotoAccessFile;
    }
    return media::installRealRunPhotoBackends(photos);
}

}  // namespace PhotoRun
