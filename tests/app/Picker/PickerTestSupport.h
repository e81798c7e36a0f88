// A test host for the photo picker: a window whose root screen presents the picker, the
// scripted library with a few photos, and a delegate that records what the picker reports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../BundleTestSupport.h"
#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "foundation/UserDefaults.h"
#include "photos/Camera.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/Window.h"

// Keeps the callbacks in order as short names in events, while photos and assets hold what the
// latest photos callback brought.
struct RecordingPickerDelegate : ImagePickerControllerDelegate {
    std::vector<std::string> events;
    std::vector<gfx::ImagePtr> photos;
    std::vector<PickerAsset> assets;
    // When false, the photos callback returns false before it records anything, so events stays
    // empty for that call.
    bool takesPhotos = true;
    // Whether the picker was already being dismissed when the delegate heard of it.
    std::vector<bool> dismissingWhenTold;

    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& p,
                                                     const std::vector<PickerAsset>& a, bool) override {
        if (!takesPhotos) return false;
        events.push_back("photos");
        photos = p;
        assets = a;
        // Also true when the picker has no presenter any more, so a dismissal that has already
        // finished counts. The photos and cancel callbacks add an entry here but infos and video
        // do not, so positions need not match those in events.
        dismissingWhenTold.push_back(picker.isBeingDismissed() || !picker.presentingViewController());
        return true;
    }
    void imagePickerControllerDidFinishPickingPhotosWithInfos(ImagePickerController&,
                                                              const std::vector<gfx::ImagePtr>&,
                                                              const std::vector<PickerAsset>&, bool,
                                                              const std::vector<media::ImageInfo>&) override {
        events.push_back("infos");
    }
    void imagePickerControllerDidCancel(ImagePickerController& picker) override {
        events.push_back("cancel");
        dismissingWhenTold.push_back(picker.isBeingDismissed() || !picker.presentingViewController());
    }
    void imagePickerControllerDidFinishPickingVideo(ImagePickerController&, const gfx::ImagePtr&,
                                                    const PickerAsset&) override {
        events.push_back("video");
    }
};

// Sets up a visible window with an empty root screen that presents the picker, plus the scripted
// library and camera. Tests reach the screens through the driver and read the outcome from the
// delegate.
class PickerTest : public BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        library = media::ScriptedPhotoLibrary::installed();
        camera = media::ScriptedCamera::installed();
        window = ui::make<ui::Window>();
        host = std::make_shared<ui::ViewController>();
        window->setRootViewController(host);
        window->makeKeyAndVisible();
        // The driver is given the window, so it is made after the window has its root and is
        // visible.
        driver = harness::UiDriver(window);
        delegate = std::make_shared<RecordingPickerDelegate>();
    }
    void TearDown() override {
        // The window goes before the base fixture takes down what its screens were built on.
        window.reset();
        BundleTest::TearDown();
    }

    static gfx::ImagePtr solid(int w, int h, double red = 0.8) {
        return gfx::Image::filled(gfx::Color::rgba(red, 0.3, 0.2),
                                  gfx::Size{static_cast<double>(w), static_cast<double>(h)});
    }
    // Photos oldest first; the grid shows them newest first.
    media::AssetPtr addPhoto(int w = 1200, int h = 900, std::vector<media::AssetCollectionPtr> albums = {}) {
        media::ScriptedAsset a;
        a.pixelWidth = w;
        a.pixelHeight = h;
        // The image is capped at 240 a side, so a 1200 by 900 photo gets one of 240 by 240 while
        // its stated size stays. Red runs from 0.2 to 0.75 in steps of 0.05, so twelve photos in a
        // row differ in colour and the thirteenth repeats the first.
        a.image = solid(std::min(w, 240), std::min(h, 240), 0.2 + 0.05 * static_cast<double>(added % 12));
        // The counter goes up here, after the colour has used it, and puts each photo one day
        // later than the one before.
        a.creationDate = fnd::Date(1.45e9 + 86400.0 * static_cast<double>(++added));
        return library->addAsset(std::move(a), albums);
    }
    std::shared_ptr<ImagePickerController> present(std::shared_ptr<ImagePickerController> picker) {
        // Presented without animation, then given a second of simulated time to load and settle.
        host->present(picker, false);
        advance(1);
        return picker;
    }
    std::shared_ptr<ImagePickerController> openPicker(std::int64_t count, std::int64_t start = -1) {
        // A negative start picks the overload without a start value.
        auto picker = start < 0 ? ImagePickerController::initWithMaxImagesCount(count, delegate)
                                : ImagePickerController::initWithMaxImagesCount(count, delegate, start);
        picker->setAllowPickingVideo(false);
        return present(picker);
    }
    // The assertions leave this helper but not the calling test, which goes on after a failed tap.
    // Half a second passes after a tap that worked, so callers can check the outcome directly.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        auto status = driver.tap(view);
        ASSERT_TRUE(status.ok()) << (status.ok() ? "" : status.error().message);
        advance(0.5);
    }
    void tapId(const std::string& id) { tap(driver.findById(id)); }

    std::shared_ptr<media::ScriptedPhotoLibrary> library;
    std::shared_ptr<media::ScriptedCamera> camera;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
    harness::UiDriver driver;
    std::shared_ptr<RecordingPickerDelegate> delegate;
    int added = 0;
};
