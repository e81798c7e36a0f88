/*
 * Adapts the web-image loader to image nodes by giving each load a token and mapping it to a weak
 * reference to its operation, so that cancel can find a load still on its way.
 */
#include "webimage/WebImageNodeLoading.h"

namespace ui {

WebImageNodeLoading::Token WebImageNodeLoading::loadImage(const std::string& url, Completion completion) {
    const Token token = next_++;
    // Held weakly because a load may outlive this object; the completion is called even then.
    std::weak_ptr<Running> running = running_;
    auto op = WebImageManager::shared()->loadImage(
        url, WebImageOptions::None, nullptr,
        [running, token, completion = std::move(completion)](const WebImageResult& result) {
            // An answer given inside loadImage finds no entry yet, and erasing an absent token
            // does nothing.
            if (auto list = running.lock()) list->erase(token);
            if (!completion) return;
            if (result.image) {
                completion(result.image);
            } else {
                completion(result.error ? *result.error
                                        : fnd::makeError(std::string(kWebImageErrorDomain), 0, "no image"));
            }
        });
    // A memory hit or a refusal has answered already; only a load still on its way can be cancelled.
    if (!op->isFinished()) (*running_)[token] = op;
    return token;
}

void WebImageNodeLoading::cancel(Token token) {
    auto it = running_->find(token);
    if (it == running_->end()) return;
    if (auto op = it->second.lock()) op->cancel();
    running_->erase(it);
}

void WebImageNodeLoading::install() {
    nodes::ImageLoading::setShared(std::make_shared<WebImageNodeLoading>());
}

}  // namespace ui
