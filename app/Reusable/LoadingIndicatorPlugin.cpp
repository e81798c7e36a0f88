/*
 * Shows a loading indicator in the key window when a request leaves and hides it when an answer
 * arrives. Both ends look the window up at that moment and do nothing if there is none.
 */
#include "Reusable/LoadingIndicatorPlugin.h"

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Window.h"

namespace {

void showIndicator(const std::string& title) {
    if (auto window = ui::Application::shared().keyWindow()) ui::Hud::showLoading(window, title);
}

}  // namespace

void LoadingIndicatorPlugin::willSend(const net::Request*) {
    const std::string title = progressTitle.value_or("加载中...");
    // The indicator is a view: a request sent from a worker shows it from the main thread.
    if (fnd::RunLoop::main().isCurrentThread()) {
        showIndicator(title);
    } else {
        // The block captures a copy of the title, not the plugin, so it can run after the plugin
        // is gone.
        dispatch::main().async([title] { showIndicator(title); });
    }
}

void LoadingIndicatorPlugin::didReceiveResponse(const net::Request*, const net::HTTPResponse*,
                                                const std::string*, const fnd::Error*) {
    if (auto window = ui::Application::shared().keyWindow()) ui::Hud::hideAll(window, false);
}
