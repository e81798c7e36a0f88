// The web-image loader as the image loading of network image nodes (nodes::ImageLoading):
// loads go through WebImageManager::shared() of the moment, so nodes share the image views'
// caches and refusals (only http and https addresses load). Main thread only.
#pragma once

#include <map>
#include <memory>

#include "nodes/ImageNode.h"
#include "webimage/WebImageManager.h"

namespace ui {

class WebImageNodeLoading final : public nodes::ImageLoading {
public:
    Token loadImage(const std::string& url, Completion completion) override;
    void cancel(Token token) override;

    // Makes network image nodes load through the web-image loader from now on.
    static void install();

private:
    using Running = std::map<Token, std::weak_ptr<WebImageOperation>>;
    std::shared_ptr<Running> running_ = std::make_shared<Running>();
    Token next_ = 1;
};

}  // namespace ui
