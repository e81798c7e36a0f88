/*
 * Builds the feed request of a child's page and folds each answer into the rows the base model
 * holds. An answer that arrives while the offset is below the limit replaces the rows, the count,
 * the child's information and the notice block. A later one only appends rows not yet held, so the
 * count and header data stay those of the first page.
 */
#include "ViewControllers/BabyHome/BabyHomeModel.h"

#include "Reusable/API.h"
#include "ViewControllers/BabyHome/BabyHomeMerge.h"

BabyHomeModel::BabyHomeModel() : babyInfo_(std::string()), notice_(std::string()) {}

std::shared_ptr<APIRequest> BabyHomeModel::makeRequest(const json::Value& parameters) {
    auto request = API::Center::Feed::getBabyFeed(parameters);
    if (!request) return nullptr;
    // Only the page's very first request is answered from the cache; refreshes ask the network.
    if (first()) {
        // Cleared when the request is built, not when it succeeds, so the next request skips the
        // cache even if this one fails.
        setFirst(false);
        request->enableCache();
    }
    return request;
}

void BabyHomeModel::parse(const ApiResult& result) {
    const json::Value& page = json::getArray(result.result, "Feed");
    std::vector<json::Value> rows(page.begin(), page.end());
    if (offset() < limit()) {
        setCount(json::getInt64(result.result, "FeedCount"));
        const json::Value* info = json::member(result.result, "BabyInfo");
        babyInfo_ = info ? *info : json::Value(std::string());
        const json::Value* notice = json::member(result.result, "Notice");
        notice_ = notice ? *notice : json::Value(std::string());
        // A cached page never shows new notices; the network answer brings the real count.
        if (isCachedAnswer(result)) clearNoticeCount();
        items() = std::move(rows);
        // The ids belonged to the replaced rows; left in place, they could drop a later page's row
        // as already held.
        heldIds_ = {};
        return;
    }
    for (auto& row : heldIds_.survivors(items(), rows)) items().push_back(std::move(row));
}

bool BabyHomeModel::isFinished(const ApiResult& /*result*/) {
    return offset() >= count();
}

std::int64_t BabyHomeModel::noticeCount() const {
    return json::getInt64(notice_, "Count");
}

void BabyHomeModel::clearNoticeCount() {
    // A missing or textual block (the constructor leaves a text) becomes an object first, since
    // only an object can take a key.
    if (!notice_.is_object()) notice_ = json::Value::object();
    notice_["Count"] = 0;
}

std::shared_ptr<APIRequest> BabyHomeSingleModel::makeRequest(const json::Value& parameters) {
    return API::Center::Share::getShare(parameters);
}

void BabyHomeSingleModel::parse(const ApiResult& result) {
    items() = {result.result};
}
