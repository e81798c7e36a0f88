// Shows the shared heads-up indicator while a request runs: from willSend until the
// first didReceiveResponse of any such request (the indicator is one shared view).
#pragma once

#include <optional>
#include <string>

#include "Reusable/RequestPlugin.h"

class LoadingIndicatorPlugin : public RequestPlugin {
public:
    LoadingIndicatorPlugin(std::optional<std::string> progressTitle, std::string successTitle,
                           std::optional<std::string> errorTitle)
        : progressTitle(std::move(progressTitle)),
          successTitle(std::move(successTitle)),
          errorTitle(std::move(errorTitle)) {}

    std::optional<std::string> progressTitle;  // "加载中..." when absent
    std::string successTitle;                  // kept; nothing shows it
    std::optional<std::string> errorTitle;     // kept; nothing shows it

    void willSend(const net::Request* request) override;
    void didReceiveResponse(const net::Request* request, const net::HTTPResponse* response,
                            const std::string* data, const fnd::Error* error) override;
};
