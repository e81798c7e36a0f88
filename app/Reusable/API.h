// The table of the server's 83 routes. Each builder makes the request for its route
// (path, method and client fixed; parameters, and for the five uploads the file, from
// the caller) and returns it unsent: callers decorate it and perform it. Builders keep
// no state and may be called from any thread. The builder of "A/B/c" is API::A::B::c.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Reusable/APIRequest.h"
#include "json/Json.h"

struct RouteInfo {
    const char* path;
    HTTPMethod method;
    bool upload;  // multipart on backgroundClient
};

struct API {
    // Every route in declaration order.
    static const std::vector<RouteInfo>& routes();

    struct Center {
        struct Baby {
            static std::shared_ptr<APIRequest> addBaby(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> deleteBaby(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getBabyConfig(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getBabyinfo(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getMyBabyList(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getMyFamily(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyBabyBirthday(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyBabyGender(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyBabyName(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyBabyUserType(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> setNoPush(json::Value parameters = json::Value::object());
            // Center/Baby/uploadAvatar: multipart on backgroundClient; callers name the file part "avatar".
            static std::shared_ptr<MultipartAPIRequest> uploadAvatar(json::Value parameters, std::string data,
                                                                     std::string name);
            // Center/Baby/uploadCover: multipart on backgroundClient; callers name the file part "cover".
            static std::shared_ptr<MultipartAPIRequest> uploadCover(json::Value parameters, std::string data,
                                                                    std::string name);
        };
        struct Feed {
            static std::shared_ptr<APIRequest> getBabyFeed(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getFamilyFeed(json::Value parameters = json::Value::object());
        };
        struct Friend {
            static std::shared_ptr<APIRequest> addRelation(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> delFriend(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> friendInfo(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> friendRecommend(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getRelationList(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> setNickName(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> setRelation(json::Value parameters = json::Value::object());
        };
        struct Happiness {
            static std::shared_ptr<APIRequest> happinessList(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> historyHappinessList(
                json::Value parameters = json::Value::object());
        };
        struct Invite {
            static std::shared_ptr<APIRequest> getInviteUrl(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getMobileInfo(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getSmallestBabyName(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> inviteFriend(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> sendAddressList2(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> sendInviteByMobile(
                json::Value parameters = json::Value::object());
        };
        struct Notice {
            static std::shared_ptr<APIRequest> clearNotice(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getNoticeConfig(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getNoticeList(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getRemindList(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> setNoticeConfig(
                json::Value parameters = json::Value::object());
        };
        struct Report {
            static std::shared_ptr<APIRequest> addAdvice(json::Value parameters = json::Value::object());
        };
        struct Share {
            static std::shared_ptr<APIRequest> addShare(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> addShares(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> addTag(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> delShare(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> editShare(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getHotTags(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getShare(json::Value parameters = json::Value::object());
            // Center/Share/uploadPhoto: multipart on backgroundClient; callers name the file part "image".
            static std::shared_ptr<MultipartAPIRequest> uploadPhoto(json::Value parameters, std::string data,
                                                                    std::string name);
        };
        struct Story {
            static std::shared_ptr<APIRequest> likeStory(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> playStory(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> searchStory(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> storyIndex(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> storyPage(json::Value parameters = json::Value::object());
        };
        struct User {
            static std::shared_ptr<APIRequest> getUserInfo(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyCity(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyGender(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyNickGender(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyUserNick(json::Value parameters = json::Value::object());
            // Center/User/uploadAvatar: multipart on backgroundClient; callers name the file part "avatar".
            static std::shared_ptr<MultipartAPIRequest> uploadAvatar(json::Value parameters, std::string data,
                                                                     std::string name);
            // Center/User/uploadCover: multipart on backgroundClient; callers name the file part "cover".
            static std::shared_ptr<MultipartAPIRequest> uploadCover(json::Value parameters, std::string data,
                                                                    std::string name);
        };
    };
    struct Common {
        struct Comment {
            static std::shared_ptr<APIRequest> post(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> remove(json::Value parameters = json::Value::object());
        };
        struct Favorite {
            static std::shared_ptr<APIRequest> add(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> babyPraise(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> remove(json::Value parameters = json::Value::object());
        };
        struct Init {
            static std::shared_ptr<APIRequest> addDeviceToken(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> start(json::Value parameters = json::Value::object());
        };
    };
    struct Discover {
        struct Index {
            static std::shared_ptr<APIRequest> clearDiscoverDot(
                json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getModList(json::Value parameters = json::Value::object());
        };
    };
    struct Family {
        struct Index {
            static std::shared_ptr<APIRequest> acceptInvite(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getInviteInfo(json::Value parameters = json::Value::object());
        };
    };
    struct Geo {
        struct Geography {
            static std::shared_ptr<APIRequest> getCityList(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getProvinceList(
                json::Value parameters = json::Value::object());
        };
        struct Lbs {
            static std::shared_ptr<APIRequest> geocoding(json::Value parameters = json::Value::object());
        };
    };
    struct Home {
        struct Index {
            static std::shared_ptr<APIRequest> getAllNum(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getBabys(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> getFamilyList(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> remindFriend(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> setTop(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> setCare(json::Value parameters = json::Value::object());
        };
    };
    struct Passport {
        struct Account {
            static std::shared_ptr<APIRequest> accountInfo(json::Value parameters = json::Value::object());
        };
        struct User {
            static std::shared_ptr<APIRequest> login(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> loginByCode(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> logout(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> modifyMobile(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> sendMobileCode(json::Value parameters = json::Value::object());
            static std::shared_ptr<APIRequest> setPwd(json::Value parameters = json::Value::object());
        };
    };
};
