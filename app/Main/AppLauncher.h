// Starting the application as the platform would, and its ways in from outside: a
// link opened by another program and a remote notification on each of its three
// roads (arriving in front, tapped in the background, launching the application).
// Shared by the desktop window and headless script runs. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "foundation/Result.h"
#include "json/Json.h"
#include "ui/Window.h"

class AppLauncher {
public:
    // Makes the window and its first controller from the "Main" storyboard,
    // installs the application delegate and launches. Once per process.
    [[nodiscard]] static fnd::Result<std::shared_ptr<ui::Window>> launch();
    // The same, as the member's tap on a notification starts the application: the
    // payload (JSON text of an object) comes in the launch options.
    [[nodiscard]] static fnd::Result<std::shared_ptr<ui::Window>> launchFromPush(const std::string& payload);
    // Hands `url` to the application as a link another program opened.
    [[nodiscard]] static fnd::Status openLink(const std::string& url);
    // A remote notification arriving while the application is in front; `payload`
    // is its JSON text (an object).
    [[nodiscard]] static fnd::Status deliverPush(const std::string& payload);
    // The member taps a notification while the application is in the background: it
    // goes to the background first, then the notification opens it.
    [[nodiscard]] static fnd::Status openPushFromBackground(const std::string& payload);
    // The payload as the push steps and keys take it: a JSON object.
    [[nodiscard]] static fnd::Result<nlohmann::json> parsePayload(const std::string& payload);
};
