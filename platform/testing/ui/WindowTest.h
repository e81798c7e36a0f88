// A test world with a key, visible window of the screen's size showing a plain screen
// (`root`), for tests of views and controls that must live in a window (focus, touches).
// Main thread (the test's) only.
#pragma once

#include <memory>

#include "testing/TestEnvironment.h"
#include "ui/Make.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace harness {

class WindowTest : public TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        window = ui::make<ui::Window>();
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
};

}  // namespace harness
