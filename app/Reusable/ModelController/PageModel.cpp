/*
 * Loads rows page by page: load settles limit and offset, opens a new ticket and sends the
 * request, and the answer returns through handleSuccess or handleFailure, which first compare its
 * generation with the ticket's. A success runs the hooks in a fixed order over items_, offset_ and
 * finished_, then tells the delegate.
 */
#include "Reusable/ModelController/PageModel.h"

#include "log/Log.h"

// An error of another domain gives the general list text even when it has a message, as does an
// empty message.
std::string localizedDescription(const fnd::Error& error) {
    if (error.domain == kPageModelErrorDomain && !error.message.empty()) return error.message;
    return kListFailureMessage;
}

PageModel::PageModel() = default;

bool PageModel::isCachedAnswer(const ApiResult& result) {
    return result.result.is_object() && json::getInt64(result.result, "cache") == 1;
}

void PageModel::load(std::uint64_t /*unused*/, bool more, const json::Value& parameters) {
    json::Value params = parameters.is_object() ? parameters : json::Value::object();
    if (!params.contains("limit")) params["limit"] = limit_;
    // A page size that is no positive whole number would never advance the offset
    // and so ask for the same page for ever: keep the current size instead.
    const std::int64_t asked = json::getInt64(params["limit"]);
    if (asked > 0) {
        limit_ = asked;
    } else {
        VLOG_WARN("list model: ignoring page size {}", json::dump(params["limit"]));
    }
    params["limit"] = limit_;
    if (!more) {
        offset_ = 0;
        finished_ = false;
    }
    // Written after the caller's values, so an offset in the parameters has no effect; with limit
    // 20, successive network answers move it from 0 to 20 to 40.
    params["offset"] = offset_;

    // The generation moves on before makeRequest, so even a load that ends without a request
    // outdates the answers still on their way.
    current_ = LoadTicket{current_.generation + 1, more ? items_.size() : 0, 0, false};
    const std::uint64_t generation = current_.generation;

    auto request = makeRequest(params);
    if (!request) {
        if (auto d = delegate()) {
            d->modelDidFailLoadWithError(*this, fnd::Error{kPageModelNoRequestDomain, 404, {}, {}});
        }
        return;
    }
    request_ = request;
    std::weak_ptr<PageModel> weak = weak_from_this();
    auto handle = request->perform(
        [weak, generation](const ApiResult& result) {
            if (auto self = weak.lock()) self->handleSuccess(generation, result);
        },
        [weak, generation](const APIError& failure) {
            if (auto self = weak.lock()) self->handleFailure(generation, failure);
        });
    VLOG_DEBUG("list model request {} offset {} sent ({})", request->path, offset_,
               static_cast<const void*>(handle.get()));
}

void PageModel::handleSuccess(std::uint64_t generation, const ApiResult& result) {
    if (generation != current_.generation) {
        VLOG_DEBUG("list model: dropping an answer of a replaced load");
        return;
    }
    const bool cached = isCachedAnswer(result);
    if (cached && current_.networkAnswered) {
        VLOG_DEBUG("list model: dropping a stored answer that came after the network answer");
        return;
    }
    if (!cached) current_.networkAnswered = true;
    // A second answer for the same page replaces the rows of the first.
    if (current_.answersApplied > 0 && items_.size() > current_.pageStart) items_.resize(current_.pageStart);
    ++current_.answersApplied;

    auto self = shared_from_this();  // a hook may drop the last outside reference
    // The reset tests offset_ before updateOffset moves it; the other way round, a reloaded first
    // page would be added below the old rows.
    resetItemsForFirstPage(result);
    parse(result);
    updateOffset(result);
    finished_ = isFinished(result);
    if (auto d = delegate()) d->modelDidFinishLoad(*this);
}

void PageModel::handleFailure(std::uint64_t generation, const APIError& failure) {
    if (generation != current_.generation) {
        VLOG_DEBUG("list model: dropping a failure of a replaced load");
        return;
    }
    fnd::Error error = failure.error ? *failure.error : fnd::Error{kPageModelErrorDomain, 500, {}, {}};
    // Screens show the error's description: never an empty one.
    if (error.message.empty()) error.message = std::string(kNoNetworkFallbackMessage);
    // The server's error model replaces the whole error, fallback message included, so its status
    // and text are what the delegate gets.
    if (failure.errorModel) {
        error = fnd::Error{
            kPageModelErrorDomain, failure.errorModel->status, memberMessage(*failure.errorModel), {}};
    }
    auto self = shared_from_this();
    if (auto d = delegate()) d->modelDidFailLoadWithError(*this, error);
}

bool PageModel::isFinished(const ApiResult& result) {
    const json::Value* list = result.result.is_object() ? json::member(result.result, "list") : nullptr;
    const std::size_t n = list && list->is_array() ? list->size() : 0;
    // A full page means more may follow: at limit 10, 10 rows go on and 9 end the list. A missing
    // list counts as 0 rows and ends it too.
    return static_cast<std::int64_t>(n) < limit_;
}

void PageModel::resetItemsForFirstPage(const ApiResult& /*result*/) {
    if (offset_ == 0) items_.clear();
}

void PageModel::updateOffset(const ApiResult& result) {
    // A stored answer leaves the offset alone, because the network answer for the same page may
    // still follow and must move it just once.
    if (!isCachedAnswer(result)) offset_ += limit_;
}

void PageModel::parse(const ApiResult& result) {
    const json::Value* list = result.result.is_object() ? json::member(result.result, "list") : nullptr;
    if (!list || !list->is_array()) return;
    for (const auto& row : *list) items_.push_back(row);
}

std::shared_ptr<APIRequest> PageModel::makeRequest(const json::Value& /*parameters*/) {
    return nullptr;
}
