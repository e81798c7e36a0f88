#include "Reusable/API.h"

#include "Reusable/RequestClient.h"

namespace {

json::Value orEmpty(json::Value parameters) {
    return parameters.is_null() ? json::Value::object() : std::move(parameters);
}

std::shared_ptr<APIRequest> plain(const char* path, HTTPMethod method, json::Value parameters) {
    auto request = baseClient().request(path);
    request->parameters = orEmpty(std::move(parameters));
    request->method = method;
    return request;
}

std::shared_ptr<MultipartAPIRequest> upload(const char* path, json::Value parameters, std::string data,
                                            std::string name) {
    auto request = backgroundClient().multipartRequest(path);
    request->appendPart(std::move(data), std::move(name), "avatar.jpg", "image/jpeg");
    request->parameters = orEmpty(std::move(parameters));
    request->method = HTTPMethod::POST;
    return request;
}

}  // namespace

const std::vector<RouteInfo>& API::routes() {
    static const std::vector<RouteInfo> table = {
        {"Center/Baby/addBaby", HTTPMethod::POST, false},
        {"Center/Baby/deleteBaby", HTTPMethod::POST, false},
        {"Center/Baby/getBabyConfig", HTTPMethod::GET, false},
        {"Center/Baby/getBabyinfo", HTTPMethod::GET, false},
        {"Center/Baby/getMyBabyList", HTTPMethod::GET, false},
        {"Center/Baby/getMyFamily", HTTPMethod::GET, false},
        {"Center/Baby/modifyBabyBirthday", HTTPMethod::POST, false},
        {"Center/Baby/modifyBabyGender", HTTPMethod::POST, false},
        {"Center/Baby/modifyBabyName", HTTPMethod::POST, false},
        {"Center/Baby/modifyBabyUserType", HTTPMethod::POST, false},
        {"Center/Baby/setNoPush", HTTPMethod::POST, false},
        {"Center/Baby/uploadAvatar", HTTPMethod::POST, true},
        {"Center/Baby/uploadCover", HTTPMethod::POST, true},
        {"Center/Feed/getBabyFeed", HTTPMethod::GET, false},
        {"Center/Feed/getFamilyFeed", HTTPMethod::GET, false},
        {"Center/Friend/addRelation", HTTPMethod::POST, false},
        {"Center/Friend/delFriend", HTTPMethod::POST, false},
        {"Center/Friend/friendInfo", HTTPMethod::GET, false},
        {"Center/Friend/friendRecommend", HTTPMethod::GET, false},
        {"Center/Friend/getRelationList", HTTPMethod::GET, false},
        {"Center/Friend/setNickName", HTTPMethod::POST, false},
        {"Center/Friend/setRelation", HTTPMethod::POST, false},
        {"Center/Happiness/happinessList", HTTPMethod::GET, false},
        {"Center/Happiness/historyHappinessList", HTTPMethod::GET, false},
        {"Center/Invite/getInviteUrl", HTTPMethod::GET, false},
        {"Center/Invite/getMobileInfo", HTTPMethod::GET, false},
        {"Center/Invite/getSmallestBabyName", HTTPMethod::GET, false},
        {"Center/Invite/inviteFriend", HTTPMethod::GET, false},
        {"Center/Invite/sendAddressList2", HTTPMethod::POST, false},
        {"Center/Invite/sendInviteByMobile", HTTPMethod::POST, false},
        {"Center/Notice/clearNotice", HTTPMethod::POST, false},
        {"Center/Notice/getNoticeConfig", HTTPMethod::GET, false},
        {"Center/Notice/getNoticeList", HTTPMethod::GET, false},
        {"Center/Notice/getRemindList", HTTPMethod::GET, false},
        {"Center/Notice/setNoticeConfig", HTTPMethod::POST, false},
        {"Center/Report/addAdvice", HTTPMethod::POST, false},
        {"Center/Share/addShare", HTTPMethod::POST, false},
        {"Center/Share/addShares", HTTPMethod::POST, false},
        {"Center/Share/addTag", HTTPMethod::POST, false},
        {"Center/Share/delShare", HTTPMethod::POST, false},
        {"Center/Share/editShare", HTTPMethod::POST, false},
        {"Center/Share/getHotTags", HTTPMethod::GET, false},
        {"Center/Share/getShare", HTTPMethod::GET, false},
        {"Center/Share/uploadPhoto", HTTPMethod::POST, true},
        {"Center/Story/likeStory", HTTPMethod::POST, false},
        {"Center/Story/playStory", HTTPMethod::GET, false},
        {"Center/Story/searchStory", HTTPMethod::GET, false},
        {"Center/Story/storyIndex", HTTPMethod::GET, false},
        {"Center/Story/storyPage", HTTPMethod::GET, false},
        {"Center/User/getUserInfo", HTTPMethod::GET, false},
        {"Center/User/modifyCity", HTTPMethod::POST, false},
        {"Center/User/modifyGender", HTTPMethod::POST, false},
        {"Center/User/modifyNickGender", HTTPMethod::POST, false},
        {"Center/User/modifyUserNick", HTTPMethod::POST, false},
        {"Center/User/uploadAvatar", HTTPMethod::POST, true},
        {"Center/User/uploadCover", HTTPMethod::POST, true},
        {"Common/Comment/post", HTTPMethod::POST, false},
        {"Common/Comment/remove", HTTPMethod::POST, false},
        {"Common/Favorite/add", HTTPMethod::POST, false},
        {"Common/Favorite/babyPraise", HTTPMethod::POST, false},
        {"Common/Favorite/remove", HTTPMethod::POST, false},
        {"Common/Init/addDeviceToken", HTTPMethod::POST, false},
        {"Common/Init/start", HTTPMethod::GET, false},
        {"Discover/Index/clearDiscoverDot", HTTPMethod::POST, false},
        {"Discover/Index/getModList", HTTPMethod::GET, false},
        {"Family/Index/acceptInvite", HTTPMethod::POST, false},
        {"Family/Index/getInviteInfo", HTTPMethod::GET, false},
        {"Geo/Geography/getCityList", HTTPMethod::GET, false},
        {"Geo/Geography/getProvinceList", HTTPMethod::GET, false},
        {"Geo/Lbs/geocoding", HTTPMethod::GET, false},
        {"Home/Index/getAllNum", HTTPMethod::GET, false},
        {"Home/Index/getBabys", HTTPMethod::GET, false},
        {"Home/Index/getFamilyList", HTTPMethod::GET, false},
        {"Home/Index/remindFriend", HTTPMethod::POST, false},
        {"Home/Index/setTop", HTTPMethod::POST, false},
        {"Home/Index/setCare", HTTPMethod::POST, false},
        {"Passport/Account/accountInfo", HTTPMethod::GET, false},
        {"Passport/User/login", HTTPMethod::POST, false},
        {"Passport/User/loginByCode", HTTPMethod::POST, false},
        {"Passport/User/logout", HTTPMethod::GET, false},
        {"Passport/User/modifyMobile", HTTPMethod::POST, false},
        {"Passport/User/sendMobileCode", HTTPMethod::POST, false},
        {"Passport/User/setPwd", HTTPMethod::POST, false},
    };
    return table;
}

std::shared_ptr<APIRequest> API::Center::Baby::addBaby(json::Value parameters) {
    return plain("Center/Baby/addBaby", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::deleteBaby(json::Value parameters) {
    return plain("Center/Baby/deleteBaby", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::getBabyConfig(json::Value parameters) {
    return plain("Center/Baby/getBabyConfig", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::getBabyinfo(json::Value parameters) {
    return plain("Center/Baby/getBabyinfo", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::getMyBabyList(json::Value parameters) {
    return plain("Center/Baby/getMyBabyList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::getMyFamily(json::Value parameters) {
    return plain("Center/Baby/getMyFamily", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::modifyBabyBirthday(json::Value parameters) {
    return plain("Center/Baby/modifyBabyBirthday", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::modifyBabyGender(json::Value parameters) {
    return plain("Center/Baby/modifyBabyGender", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::modifyBabyName(json::Value parameters) {
    return plain("Center/Baby/modifyBabyName", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::modifyBabyUserType(json::Value parameters) {
    return plain("Center/Baby/modifyBabyUserType", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Baby::setNoPush(json::Value parameters) {
    return plain("Center/Baby/setNoPush", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<MultipartAPIRequest> API::Center::Baby::uploadAvatar(json::Value parameters, std::string data,
                                                                     std::string name) {
    return upload("Center/Baby/uploadAvatar", std::move(parameters), std::move(data), std::move(name));
}
std::shared_ptr<MultipartAPIRequest> API::Center::Baby::uploadCover(json::Value parameters, std::string data,
                                                                    std::string name) {
    return upload("Center/Baby/uploadCover", std::move(parameters), std::move(data), std::move(name));
}
std::shared_ptr<APIRequest> API::Center::Feed::getBabyFeed(json::Value parameters) {
    return plain("Center/Feed/getBabyFeed", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Feed::getFamilyFeed(json::Value parameters) {
    return plain("Center/Feed/getFamilyFeed", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Friend::addRelation(json::Value parameters) {
    return plain("Center/Friend/addRelation", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Friend::delFriend(json::Value parameters) {
    return plain("Center/Friend/delFriend", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Friend::friendInfo(json::Value parameters) {
    return plain("Center/Friend/friendInfo", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Friend::friendRecommend(json::Value parameters) {
    return plain("Center/Friend/friendRecommend", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Friend::getRelationList(json::Value parameters) {
    return plain("Center/Friend/getRelationList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Friend::setNickName(json::Value parameters) {
    return plain("Center/Friend/setNickName", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Friend::setRelation(json::Value parameters) {
    return plain("Center/Friend/setRelation", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Happiness::happinessList(json::Value parameters) {
    return plain("Center/Happiness/happinessList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Happiness::historyHappinessList(json::Value parameters) {
    return plain("Center/Happiness/historyHappinessList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Invite::getInviteUrl(json::Value parameters) {
    return plain("Center/Invite/getInviteUrl", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Invite::getMobileInfo(json::Value parameters) {
    return plain("Center/Invite/getMobileInfo", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Invite::getSmallestBabyName(json::Value parameters) {
    return plain("Center/Invite/getSmallestBabyName", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Invite::inviteFriend(json::Value parameters) {
    return plain("Center/Invite/inviteFriend", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Invite::sendAddressList2(json::Value parameters) {
    return plain("Center/Invite/sendAddressList2", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Invite::sendInviteByMobile(json::Value parameters) {
    return plain("Center/Invite/sendInviteByMobile", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Notice::clearNotice(json::Value parameters) {
    return plain("Center/Notice/clearNotice", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Notice::getNoticeConfig(json::Value parameters) {
    return plain("Center/Notice/getNoticeConfig", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Notice::getNoticeList(json::Value parameters) {
    return plain("Center/Notice/getNoticeList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Notice::getRemindList(json::Value parameters) {
    return plain("Center/Notice/getRemindList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Notice::setNoticeConfig(json::Value parameters) {
    return plain("Center/Notice/setNoticeConfig", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Report::addAdvice(json::Value parameters) {
    return plain("Center/Report/addAdvice", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Share::addShare(json::Value parameters) {
    return plain("Center/Share/addShare", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Share::addShares(json::Value parameters) {
    return plain("Center/Share/addShares", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Share::addTag(json::Value parameters) {
    return plain("Center/Share/addTag", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Share::delShare(json::Value parameters) {
    return plain("Center/Share/delShare", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Share::editShare(json::Value parameters) {
    return plain("Center/Share/editShare", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Share::getHotTags(json::Value parameters) {
    return plain("Center/Share/getHotTags", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Share::getShare(json::Value parameters) {
    return plain("Center/Share/getShare", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<MultipartAPIRequest> API::Center::Share::uploadPhoto(json::Value parameters, std::string data,
                                                                     std::string name) {
    return upload("Center/Share/uploadPhoto", std::move(parameters), std::move(data), std::move(name));
}
std::shared_ptr<APIRequest> API::Center::Story::likeStory(json::Value parameters) {
    return plain("Center/Story/likeStory", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Story::playStory(json::Value parameters) {
    return plain("Center/Story/playStory", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Story::searchStory(json::Value parameters) {
    return plain("Center/Story/searchStory", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Story::storyIndex(json::Value parameters) {
    return plain("Center/Story/storyIndex", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::Story::storyPage(json::Value parameters) {
    return plain("Center/Story/storyPage", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::User::getUserInfo(json::Value parameters) {
    return plain("Center/User/getUserInfo", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::User::modifyCity(json::Value parameters) {
    return plain("Center/User/modifyCity", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::User::modifyGender(json::Value parameters) {
    return plain("Center/User/modifyGender", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::User::modifyNickGender(json::Value parameters) {
    return plain("Center/User/modifyNickGender", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Center::User::modifyUserNick(json::Value parameters) {
    return plain("Center/User/modifyUserNick", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<MultipartAPIRequest> API::Center::User::uploadAvatar(json::Value parameters, std::string data,
                                                                     std::string name) {
    return upload("Center/User/uploadAvatar", std::move(parameters), std::move(data), std::move(name));
}
std::shared_ptr<MultipartAPIRequest> API::Center::User::uploadCover(json::Value parameters, std::string data,
                                                                    std::string name) {
    return upload("Center/User/uploadCover", std::move(parameters), std::move(data), std::move(name));
}
std::shared_ptr<APIRequest> API::Common::Comment::post(json::Value parameters) {
    return plain("Common/Comment/post", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Common::Comment::remove(json::Value parameters) {
    return plain("Common/Comment/remove", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Common::Favorite::add(json::Value parameters) {
    return plain("Common/Favorite/add", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Common::Favorite::babyPraise(json::Value parameters) {
    return plain("Common/Favorite/babyPraise", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Common::Favorite::remove(json::Value parameters) {
    return plain("Common/Favorite/remove", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Common::Init::addDeviceToken(json::Value parameters) {
    return plain("Common/Init/addDeviceToken", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Common::Init::start(json::Value parameters) {
    return plain("Common/Init/start", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Discover::Index::clearDiscoverDot(json::Value parameters) {
    return plain("Discover/Index/clearDiscoverDot", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Discover::Index::getModList(json::Value parameters) {
    return plain("Discover/Index/getModList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Family::Index::acceptInvite(json::Value parameters) {
    return plain("Family/Index/acceptInvite", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Family::Index::getInviteInfo(json::Value parameters) {
    return plain("Family/Index/getInviteInfo", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Geo::Geography::getCityList(json::Value parameters) {
    return plain("Geo/Geography/getCityList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Geo::Geography::getProvinceList(json::Value parameters) {
    return plain("Geo/Geography/getProvinceList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Geo::Lbs::geocoding(json::Value parameters) {
    return plain("Geo/Lbs/geocoding", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Home::Index::getAllNum(json::Value parameters) {
    return plain("Home/Index/getAllNum", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Home::Index::getBabys(json::Value parameters) {
    return plain("Home/Index/getBabys", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Home::Index::getFamilyList(json::Value parameters) {
    return plain("Home/Index/getFamilyList", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Home::Index::remindFriend(json::Value parameters) {
    return plain("Home/Index/remindFriend", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Home::Index::setTop(json::Value parameters) {
    return plain("Home/Index/setTop", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Home::Index::setCare(json::Value parameters) {
    return plain("Home/Index/setCare", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Passport::Account::accountInfo(json::Value parameters) {
    return plain("Passport/Account/accountInfo", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Passport::User::login(json::Value parameters) {
    return plain("Passport/User/login", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Passport::User::loginByCode(json::Value parameters) {
    return plain("Passport/User/loginByCode", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Passport::User::logout(json::Value parameters) {
    return plain("Passport/User/logout", HTTPMethod::GET, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Passport::User::modifyMobile(json::Value parameters) {
    return plain("Passport/User/modifyMobile", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Passport::User::sendMobileCode(json::Value parameters) {
    return plain("Passport/User/sendMobileCode", HTTPMethod::POST, std::move(parameters));
}
std::shared_ptr<APIRequest> API::Passport::User::setPwd(json::Value parameters) {
    return plain("Passport/User/setPwd", HTTPMethod::POST, std::move(parameters));
}
