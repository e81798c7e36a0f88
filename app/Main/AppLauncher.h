// Starting the application as the platform would, and its two ways in from
// outside: a link opened by another program and a remote notification. Shared by
// the desktop window and headless script runs. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "foundation/Result.h"
#include "ui/Window.h"

class AppLauncher {
public:
    // Makes the window and its first controller from the "Main" storyboard,
    // installs the application delegate and launches. Once per process.
    [[nodiscard]] static fnd::Result<std::shared_ptr<ui::Window>> launch();
    // Hands `url` to the application as a link another program opened.
    [[nodiscard]] static fnd::Status openLink(const std::string& url);
    // Delivers a remote notification; `payload` is its JSON text (an object).
    [[nodiscard]] static fnd::Status deliverPush(const std::string& payload);
};
