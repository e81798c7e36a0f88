// The home list's model: one load of "Home/Index/getBabys" gives the list's children
// ("Babys", the items), the header's children ("Attention") and the notice counts
// ("Notice", with one entry per child under "Baby" -> "List"). Every answer replaces
// all of them; nothing is answered from the response cache, and the answer has no
// further pages. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/Home/HomeRules.h"

class HomeModel : public PageModel {
public:
    HomeModel() = default;

    virtual const std::optional<json::Value>& notice() const { return notice_; }
    virtual void setNotice(std::optional<json::Value> notice) { notice_ = std::move(notice); }
    virtual const std::vector<json::Value>& attention() const { return attention_; }
    virtual void setAttention(std::vector<json::Value> attention) { attention_ = std::move(attention); }
    virtual const std::optional<json::Value>& baby() const { return baby_; }
    virtual void setBaby(std::optional<json::Value> baby) { baby_ = std::move(baby); }
    virtual const home::NoticeTable& hashBaby() const { return hashBaby_; }
    virtual void setHashBaby(home::NoticeTable table) { hashBaby_ = std::move(table); }

    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;

private:
    std::optional<json::Value> notice_;
    std::vector<json::Value> attention_;
    std::optional<json::Value> baby_;
    home::NoticeTable hashBaby_;
};
