/*
 * Splits a ranking answer into its three parts and stores them in the model, where the data source
 * and the screens read them. Both models share parse and differ only in the route that makeRequest
 * picks.
 */
#include "ViewControllers/Ranking/HappinessRankingModel.h"

#include "Reusable/API.h"

namespace {

std::vector<json::Value> arrayUnder(const json::Value& result, const char* key) {
    const auto& array = json::getArray(result, key);
    return std::vector<json::Value>(array.begin(), array.end());
}

}  // namespace

RankingAnswer readRankingAnswer(const json::Value& result) {
    RankingAnswer answer;
    answer.myBabys = arrayUnder(result, "MyBaby");
    answer.list = arrayUnder(result, "List");
    if (const json::Value* info = json::member(result, "Info")) answer.info = *info;
    return answer;
}

void HappinessRankingModel::parse(const ApiResult& result) {
    // The whole answer is read into a local first, so an exception while reading leaves the
    // previous lists and info untouched.
    auto answer = readRankingAnswer(result.result);
    items().clear();
    myBabys_ = std::move(answer.myBabys);
    items() = std::move(answer.list);
    infoData_ = std::move(answer.info);
}

std::shared_ptr<APIRequest> HappinessRankingModel::makeRequest(const json::Value& parameters) {
    return API::Center::Happiness::happinessList(parameters);
}

std::shared_ptr<APIRequest> HappinessRankingRealTimeModel::makeRequest(const json::Value& parameters) {
    return API::Center::Happiness::historyHappinessList(parameters);
}
