#include "Reusable/LoadingIndicatorPlugin.h"

#include "Reusable/AppShellHooks.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"

void LoadingIndicatorPlugin::willSend(const net::Request*) {
    const std::string title = progressTitle.value_or("加载中...");
    // The indicator is a view: a request sent from a worker shows it from the main thread.
    if (fnd::RunLoop::main().isCurrentThread()) {
        AppShellHooks::current().showProgressHUD(title, "");
    } else {
        dispatch::main().async([title] { AppShellHooks::current().showProgressHUD(title, ""); });
    }
}

void LoadingIndicatorPlugin::didReceiveResponse(const net::Request*, const net::HTTPResponse*,
                                                const std::string*, const fnd::Error*) {
    AppShellHooks::current().hideHUD();
}
