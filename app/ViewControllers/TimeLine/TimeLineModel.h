// The page models of the family timeline screen: `TimeLineModel` pages the family feed and keeps
// the member's information and notice summary its first page carries; `TimeLineSingleModel`
// loads the one record of the detail mode. Main thread only.
#pragma once

#include <memory>

#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/RecordRows/FeedRowsMerge.h"

class TimeLineModel : public PageModel {
public:
    TimeLineModel();

    bool isFinished(const ApiResult& result) override;
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;

    virtual const json::Value& userInfo() const { return userInfo_; }
    virtual void setUserInfo(json::Value v) { userInfo_ = std::move(v); }
    virtual json::Value& userInfoRef() { return userInfo_; }
    virtual const json::Value& notice() const { return notice_; }
    virtual void setNotice(json::Value v) { notice_ = std::move(v); }
    virtual json::Value& noticeRef() { return notice_; }

private:
    json::Value userInfo_;
    json::Value notice_;
    feedrows::HeldIds heldIds_;  // the ids of `items`, so that a later page reads only its own rows
};

class TimeLineSingleModel : public PageModel {
public:
    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};
