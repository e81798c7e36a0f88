// The page models of a child's page: `BabyHomeModel` pages the child's feed and keeps the
// child's information and notice block that its first page carries (the very first page of a
// page instance answered once from the response cache); `BabyHomeSingleModel` loads the one
// record of the detail mode. Main thread only.
#pragma once

#include <memory>

#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/RecordRows/FeedRowsMerge.h"

class BabyHomeModel : public PageModel {
public:
    BabyHomeModel();

    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
    bool isFinished(const ApiResult& result) override;

    virtual const json::Value& babyInfo() const { return babyInfo_; }
    virtual void setBabyInfo(json::Value v) { babyInfo_ = std::move(v); }
    virtual const json::Value& notice() const { return notice_; }
    virtual void setNotice(json::Value v) { notice_ = std::move(v); }
    // The unread notices of the child (the notice block's "Count").
    std::int64_t noticeCount() const;
    // Forgets the unread notices: the header built next shows no tip.
    void clearNoticeCount();

private:
    json::Value babyInfo_;
    json::Value notice_;
    feedrows::HeldIds heldIds_;  // the ids of `items`, so that a later page reads only its own rows
};

class BabyHomeSingleModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};
