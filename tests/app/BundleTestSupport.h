// Shared set-up of the app tests that need no server: the built resources as the main bundle
// and the face packages read afresh from it. The tests over a fixture server derive from
// ServerAppTest (Reusable/AppTestSupport.h) instead.
#pragma once

#include "Reusable/Base/EmojiPackageManager.h"
#include "Reusable/Base/MainBundle.h"
#include "testing/TestEnvironment.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

class BundleTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        EmojiPackageManager::resetForTesting();
    }

    // A shown key window the size of the standard phone (375 x 667) over a plain controller.
    static std::shared_ptr<ui::Window> phoneWindow() {
        auto window = ui::make<ui::Window>(gfx::Rect{0, 0, 375, 667});
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        return window;
    }
};
