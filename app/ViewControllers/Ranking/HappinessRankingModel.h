// The list models of the two ranking screens. Each load asks for the whole ranking
// in one answer: the member's own children ("MyBaby"), the ranked children ("List")
// and the leading child ("Info"). Every answer replaces the last; nothing is kept
// across loads and nothing is answered from the response cache. The tab's model asks
// "Center/Happiness/happinessList", the dated one "Center/Happiness/historyHappinessList".
// Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "Reusable/ModelController/PageModel.h"

// The three parts of one ranking answer, read leniently: a missing or non-array
// "MyBaby" or "List" is empty, a missing "Info" is a JSON null.
struct RankingAnswer {
    std::vector<json::Value> myBabys;
    std::vector<json::Value> list;
    json::Value info;
};
[[nodiscard]] RankingAnswer readRankingAnswer(const json::Value& result);

class HappinessRankingModel : public PageModel {
public:
    HappinessRankingModel() = default;

    // Empty until an answer has been parsed.
    virtual const std::vector<json::Value>& myBabys() const { return myBabys_; }
    virtual void setMyBabys(std::vector<json::Value> babys) { myBabys_ = std::move(babys); }
    // None until the first answer; a JSON null after an answer without "Info".
    virtual const std::optional<json::Value>& infoData() const { return infoData_; }
    virtual void setInfoData(std::optional<json::Value> info) { infoData_ = std::move(info); }
    virtual std::optional<json::Value>& modifyInfoData() { return infoData_; }

    void parse(const ApiResult& result) override;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;

private:
    std::vector<json::Value> myBabys_;
    std::optional<json::Value> infoData_;
};

// The dated ranking: the same answer over the history route.
class HappinessRankingRealTimeModel : public HappinessRankingModel {
public:
    HappinessRankingRealTimeModel() = default;
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
};
