/*
 * Requests the home list and splits each answer into children, header children and notice counts.
 */
#include "ViewControllers/Home/HomeModel.h"

#include "Reusable/API.h"

namespace {

std::vector<json::Value> listUnder(const json::Value& result, const char* key) {
    const json::Value value = home::member(result, key);
    if (!value.is_array()) return {};
    return std::vector<json::Value>(value.begin(), value.end());
}

}  // namespace

std::shared_ptr<APIRequest> HomeModel::makeRequest(const json::Value& parameters) {
    return API::Home::Index::getBabys(parameters);
}

// A missing list becomes empty. The order matters: baby_ is read from notice_, and hashBaby_ from
// baby_; both optionals hold at least a null value when dereferenced.
void HomeModel::parse(const ApiResult& result) {
    const json::Value& r = result.result;
    items() = listUnder(r, "Babys");
    notice_ = home::member(r, "Notice");
    attention_ = listUnder(r, "Attention");
    baby_ = home::member(*notice_, "Baby");
    hashBaby_ = home::noticeTable(home::member(*baby_, "List"));
}
