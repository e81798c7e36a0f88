/*
 * Requests feed pages and turns each answer into rows in `items()`. A first page, told by an
 * offset below the limit, replaces the rows, the count, the member's information and the notice; a
 * later one only appends rows not held yet. The single model has no paging: its whole answer is
 * its one row.
 */
#include "ViewControllers/TimeLine/TimeLineModel.h"

#include "Reusable/API.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"

TimeLineModel::TimeLineModel() : userInfo_(std::string()), notice_(std::string()) {}

std::shared_ptr<APIRequest> TimeLineModel::makeRequest(const json::Value& parameters) {
    auto request = API::Center::Feed::getFamilyFeed(parameters);
    if (!request) return nullptr;
    // Only the screen's very first request may be answered from the response cache: a later
    // pull-down asks the network alone.
    if (first()) {
        // Spent only once a request exists, so a null request leaves the cache allowance for the
        // next try.
        setFirst(false);
        request->enableCache();
    }
    return request;
}

void TimeLineModel::parse(const ApiResult& result) {
    const json::Value& page = json::getArray(result.result, "Feed");
    std::vector<json::Value> rows(page.begin(), page.end());
    if (offset() < limit()) {
        setCount(json::getInt64(result.result, "FeedCount"));
        const json::Value* info = json::member(result.result, "UserInfo");
        userInfo_ = info ? *info : json::Value();
        const json::Value* notice = json::member(result.result, "Notice");
        notice_ = notice ? *notice : json::Value();
        if (isCachedAnswer(result) && notice_.is_object()) notice_["Count"] = 0;
        items() = std::move(rows);
        // Reset together with the rows it describes: ids left from the old list could keep their
        // records out of later pages.
        heldIds_ = {};
    } else {
        for (auto& row : heldIds_.survivors(items(), rows)) items().push_back(std::move(row));
    }
}

bool TimeLineModel::isFinished(const ApiResult& /*result*/) {
    return count() <= offset();
}

std::shared_ptr<APIRequest> TimeLineSingleModel::makeRequest(const json::Value& parameters) {
    return API::Center::Share::getShare(parameters);
}

void TimeLineSingleModel::parse(const ApiResult& result) {
    items() = {result.result};
}
