// The two paging models of the story index: the index itself (stories, the story
// categories of the bar and the recommendation text) and the pages of one category.
// Both end when the advanced offset passes the answer's "Total". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Reusable/ModelController/PageModel.h"

class ListenStoryModel : public PageModel {
public:
    ListenStoryModel() = default;

    bool isFinished(const ApiResult& result) override;
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;

    virtual std::vector<json::Value>& storys() { return storys_; }
    virtual const std::string& recommendTitle() const { return recommendTitle_; }
    virtual void setRecommendTitle(std::string text) { recommendTitle_ = std::move(text); }

private:
    std::vector<json::Value> storys_;
    std::string recommendTitle_;
};

class storyCateModel : public PageModel {
public:
    storyCateModel() = default;

    bool isFinished(const ApiResult& result) override;
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};

// Appends the object entries of result[key] to `to`; entries of another kind are skipped.
void appendStoryObjects(const json::Value& result, const char* key, std::vector<json::Value>& to);
// True once `offset` (already advanced) is past the answer's "Total".
[[nodiscard]] bool storyPagesFinished(std::int64_t offset, const json::Value& result);
