/*
 * Builds the request for a page and collects the stories of its answer into the model's items(),
 * for the index or for one category. Both models share the helpers for copying lists and for the
 * end test, and differ in the request they make and the keys they read.
 */
#include "ViewControllers/Discovery/ListenStory/ListenStoryModel.h"

#include "Reusable/API.h"

void appendStoryObjects(const json::Value& result, const char* key, std::vector<json::Value>& to) {
    const json::Value* list = json::optArray(result, key);
    if (!list) return;
    for (const auto& entry : *list) {
        // A row is drawn from its keys: anything but an object has none.
        if (entry.is_object()) to.push_back(entry);
    }
}

bool storyPagesFinished(std::int64_t offset, const json::Value& result) {
    // The end comes only past the Total: with a Total of 20, offset 20 goes on and 30 ends.
    return offset > json::getInt64(result, "Total");
}

bool ListenStoryModel::isFinished(const ApiResult& result) {
    return storyPagesFinished(offset(), result.result);
}

void ListenStoryModel::parse(const ApiResult& result) {
    appendStoryObjects(result.result, "Story", items());
    appendStoryObjects(result.result, "Cate", storys_);
    recommendTitle_ = json::getString(result.result, "Recommend");
}

std::shared_ptr<APIRequest> ListenStoryModel::makeRequest(const json::Value& parameters) {
    return API::Center::Story::storyIndex(parameters);
}

bool storyCateModel::isFinished(const ApiResult& result) {
    return storyPagesFinished(offset(), result.result);
}

void storyCateModel::parse(const ApiResult& result) {
    appendStoryObjects(result.result, "List", items());
}

std::shared_ptr<APIRequest> storyCateModel::makeRequest(const json::Value& parameters) {
    return API::Center::Story::storyPage(parameters);
}
