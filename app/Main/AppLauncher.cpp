#include "AppLauncher.h"

#include "AppDelegate.h"
#include "DeviceServicesRun.h"
#include "PhotoRun.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Settings.h"
#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "json/Json.h"
#include "log/Log.h"
#include "services/LocationService.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Storyboard.h"

namespace {

fnd::Result<std::shared_ptr<ui::Window>> launchWith(const nlohmann::json& options) {
    auto& application = ui::Application::shared();
    if (application.delegate())
        return fnd::makeError("velmor.launch", 1, "the application is already running");
    // The phone the settings name, before anything is laid out for a screen.
    const Settings& settings = Settings::current();
    ui::DeviceSettings device;
    if (!settings.deviceModel.empty()) device.model = settings.deviceModel;
    if (!settings.systemVersion.empty()) device.systemVersion = settings.systemVersion;
    device.screenWidth = settings.screenWidth;
    PhotoRun::addDeviceNames(device);
    if (auto status = ui::Device::current().configure(device); !status.ok()) return status.error();
    // Named images come from the app's resource folder ($VELMOR_RESOURCES, else the build's).
    MainBundle::install(MainBundle::resourceFolder());
    // The photo library and camera of the run (the sample library unless the settings name one).
    if (auto photos = PhotoRun::install(); !photos.ok()) {
        VLOG_WARN("photo library: {}", photos.error().message);
    }
    // The child screens' avatar picker is the photo picker's crop picker (the cover and profile
    // sheets get theirs from the application delegate's start-up).
    baby::installCropAvatarPicker();
    // The contacts, sharing apps and text messages of the device the settings describe.
    DeviceServicesRun::install();
    // The position the location service reports, in real and headless runs alike.
    if (settings.locationFix) {
        services::LocationService::install(std::make_shared<services::SettingsLocationService>(
            true, services::LocationAuthorization::AuthorizedWhenInUse,
            services::Coordinate{settings.locationFix->latitude, settings.locationFix->longitude}));
    }
    // As the platform does before launch: the window and its first controller from "Main".
    registerShellStoryboards();
    auto main = ui::Storyboard::named("Main");
    if (!main.ok()) return main.error();
    auto first = (*main)->instantiateInitialViewController();
    if (!first.ok()) return first.error();

    auto delegate = std::make_shared<AppDelegate>();
    application.setDelegate(delegate);
    auto window = ui::make<ui::Window>();
    delegate->window = window;
    if (!application.launch(options))
        return fnd::makeError("velmor.launch", 2, "the application refused to launch");
    // The first screen loads once the delegate has finished launching, as on the phone: its view
    // and its bar take the looks and hooks the start-up applied (its back item among them).
    window->setRootViewController(first.value());
    window->makeKeyAndVisible();
    return window;
}

}  // namespace

fnd::Result<std::shared_ptr<ui::Window>> AppLauncher::launch() {
    return launchWith(nullptr);
}

fnd::Result<std::shared_ptr<ui::Window>> AppLauncher::launchFromPush(const std::string& payload) {
    auto parsed = parsePayload(payload);
    if (!parsed.ok()) return parsed.error();
    return launchWith(nlohmann::json{{"remoteNotification", parsed.value()}});
}

fnd::Result<nlohmann::json> AppLauncher::parsePayload(const std::string& payload) {
    auto parsed = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return fnd::makeError("velmor.push", 1, "the payload is not JSON");
    if (!parsed.is_object()) return fnd::makeError("velmor.push", 1, "the payload must be a JSON object");
    return parsed;
}

fnd::Status AppLauncher::openLink(const std::string& url) {
    if (url.empty()) return fnd::makeError("velmor.link", 1, "the link is empty");
    if (!ui::Application::shared().delegate()) return fnd::makeError("velmor.link", 2, "launch first");
    // Whether the application took it is its own business; a link it ignores is not a failure.
    (void)ui::Application::shared().deliverOpenURL(url);
    return {};
}

fnd::Status AppLauncher::deliverPush(const std::string& payload) {
    if (!ui::Application::shared().delegate()) return fnd::makeError("velmor.push", 2, "launch first");
    auto parsed = parsePayload(payload);
    if (!parsed.ok()) return parsed.error();
    ui::Application::shared().deliverRemoteNotification(parsed.value());
    return {};
}

fnd::Status AppLauncher::openPushFromBackground(const std::string& payload) {
    auto& application = ui::Application::shared();
    if (!application.delegate()) return fnd::makeError("velmor.push", 2, "launch first");
    auto parsed = parsePayload(payload);
    if (!parsed.ok()) return parsed.error();
    application.enterBackground();
    application.openRemoteNotification(parsed.value());
    return {};
}
