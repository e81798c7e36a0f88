/*
 * Checks the app's request builders against two hand-written tables, one for plain calls and one
 * for file uploads. The first test runs the builders, inspects the requests they return and then
 * compares the same rows with API::routes(), so a route has to agree in three places: its builder,
 * its row here and the app's own table. The later tests deal with uploads: one sends a multipart
 * request to the fixture server and reads back the recorded parts, one sends an upload through the
 * plain perform call, and one checks how a part's optional fields are filled.
 */
#include <set>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/RequestClient.h"

namespace {

using PlainBuilder = std::shared_ptr<APIRequest> (*)(json::Value);
using UploadBuilder = std::shared_ptr<MultipartAPIRequest> (*)(json::Value, std::string, std::string);

// build is a plain function pointer, so a builder whose parameters or return type change stops the
// table from compiling.
struct PlainRow {
    PlainBuilder build;
    const char* path;
    HTTPMethod method;
};
// There is no method column because the test expects POST of every upload. fileField is handed to
// the builder and must come back as the name of the part.
struct UploadRow {
    UploadBuilder build;
    const char* path;
    const char* fileField;
};

// Order counts: the rows are compared one by one with the non-upload entries of API::routes(), so
// a new route goes in the same place here as there. It also changes the totals asserted below. A
// name does not settle the method: inviteFriend and logout are GET.
const PlainRow kPlainRoutes[] = {
    {&API::Center::Baby::addBaby, "Center/Baby/addBaby", HTTPMethod::POST},
    {&API::Center::Baby::deleteBaby, "Center/Baby/deleteBaby", HTTPMethod::POST},
    {&API::Center::Baby::getBabyConfig, "Center/Baby/getBabyConfig", HTTPMethod::GET},
    {&API::Center::Baby::getBabyinfo, "Center/Baby/getBabyinfo", HTTPMethod::GET},
    {&API::Center::Baby::getMyBabyList, "Center/Baby/getMyBabyList", HTTPMethod::GET},
    {&API::Center::Baby::getMyFamily, "Center/Baby/getMyFamily", HTTPMethod::GET},
    {&API::Center::Baby::modifyBabyBirthday, "Center/Baby/modifyBabyBirthday", HTTPMethod::POST},
    {&API::Center::Baby::modifyBabyGender, "Center/Baby/modifyBabyGender", HTTPMethod::POST},
    {&API::Center::Baby::modifyBabyName, "Center/Baby/modifyBabyName", HTTPMethod::POST},
    {&API::Center::Baby::modifyBabyUserType, "Center/Baby/modifyBabyUserType", HTTPMethod::POST},
    {&API::Center::Baby::setNoPush, "Center/Baby/setNoPush", HTTPMethod::POST},
    {&API::Center::Feed::getBabyFeed, "Center/Feed/getBabyFeed", HTTPMethod::GET},
    {&API::Center::Feed::getFamilyFeed, "Center/Feed/getFamilyFeed", HTTPMethod::GET},
    {&API::Center::Friend::addRelation, "Center/Friend/addRelation", HTTPMethod::POST},
    {&API::Center::Friend::delFriend, "Center/Friend/delFriend", HTTPMethod::POST},
    {&API::Center::Friend::friendInfo, "Center/Friend/friendInfo", HTTPMethod::GET},
    {&API::Center::Friend::friendRecommend, "Center/Friend/friendRecommend", HTTPMethod::GET},
    {&API::Center::Friend::getRelationList, "Center/Friend/getRelationList", HTTPMethod::GET},
    {&API::Center::Friend::setNickName, "Center/Friend/setNickName", HTTPMethod::POST},
    {&API::Center::Friend::setRelation, "Center/Friend/setRelation", HTTPMethod::POST},
    {&API::Center::Happiness::happinessList, "Center/Happiness/happinessList", HTTPMethod::GET},
    {&API::Center::Happiness::historyHappinessList, "Center/Happiness/historyHappinessList", HTTPMethod::GET},
    {&API::Center::Invite::getInviteUrl, "Center/Invite/getInviteUrl", HTTPMethod::GET},
    {&API::Center::Invite::getMobileInfo, "Center/Invite/getMobileInfo", HTTPMethod::GET},
    {&API::Center::Invite::getSmallestBabyName, "Center/Invite/getSmallestBabyName", HTTPMethod::GET},
    {&API::Center::Invite::inviteFriend, "Center/Invite/inviteFriend", HTTPMethod::GET},
    {&API::Center::Invite::sendAddressList2, "Center/Invite/sendAddressList2", HTTPMethod::POST},
    {&API::Center::Invite::sendInviteByMobile, "Center/Invite/sendInviteByMobile", HTTPMethod::POST},
    {&API::Center::Notice::clearNotice, "Center/Notice/clearNotice", HTTPMethod::POST},
    {&API::Center::Notice::getNoticeConfig, "Center/Notice/getNoticeConfig", HTTPMethod::GET},
    {&API::Center::Notice::getNoticeList, "Center/Notice/getNoticeList", HTTPMethod::GET},
    {&API::Center::Notice::getRemindList, "Center/Notice/getRemindList", HTTPMethod::GET},
    {&API::Center::Notice::setNoticeConfig, "Center/Notice/setNoticeConfig", HTTPMethod::POST},
    {&API::Center::Report::addAdvice, "Center/Report/addAdvice", HTTPMethod::POST},
    {&API::Center::Share::addShare, "Center/Share/addShare", HTTPMethod::POST},
    {&API::Center::Share::addShares, "Center/Share/addShares", HTTPMethod::POST},
    {&API::Center::Share::addTag, "Center/Share/addTag", HTTPMethod::POST},
    {&API::Center::Share::delShare, "Center/Share/delShare", HTTPMethod::POST},
    {&API::Center::Share::editShare, "Center/Share/editShare", HTTPMethod::POST},
    {&API::Center::Share::getHotTags, "Center/Share/getHotTags", HTTPMethod::GET},
    {&API::Center::Share::getShare, "Center/Share/getShare", HTTPMethod::GET},
    {&API::Center::Story::likeStory, "Center/Story/likeStory", HTTPMethod::POST},
    {&API::Center::Story::playStory, "Center/Story/playStory", HTTPMethod::GET},
    {&API::Center::Story::searchStory, "Center/Story/searchStory", HTTPMethod::GET},
    {&API::Center::Story::storyIndex, "Center/Story/storyIndex", HTTPMethod::GET},
    {&API::Center::Story::storyPage, "Center/Story/storyPage", HTTPMethod::GET},
    {&API::Center::User::getUserInfo, "Center/User/getUserInfo", HTTPMethod::GET},
    {&API::Center::User::modifyCity, "Center/User/modifyCity", HTTPMethod::POST},
    {&API::Center::User::modifyGender, "Center/User/modifyGender", HTTPMethod::POST},
    {&API::Center::User::modifyNickGender, "Center/User/modifyNickGender", HTTPMethod::POST},
    {&API::Center::User::modifyUserNick, "Center/User/modifyUserNick", HTTPMethod::POST},
    {&API::Common::Comment::post, "Common/Comment/post", HTTPMethod::POST},
    {&API::Common::Comment::remove, "Common/Comment/remove", HTTPMethod::POST},
    {&API::Common::Favorite::add, "Common/Favorite/add", HTTPMethod::POST},
    {&API::Common::Favorite::babyPraise, "Common/Favorite/babyPraise", HTTPMethod::POST},
    {&API::Common::Favorite::remove, "Common/Favorite/remove", HTTPMethod::POST},
    {&API::Common::Init::addDeviceToken, "Common/Init/addDeviceToken", HTTPMethod::POST},
    {&API::Common::Init::start, "Common/Init/start", HTTPMethod::GET},
    {&API::Discover::Index::clearDiscoverDot, "Discover/Index/clearDiscoverDot", HTTPMethod::POST},
    {&API::Discover::Index::getModList, "Discover/Index/getModList", HTTPMethod::GET},
    {&API::Family::Index::acceptInvite, "Family/Index/acceptInvite", HTTPMethod::POST},
    {&API::Family::Index::getInviteInfo, "Family/Index/getInviteInfo", HTTPMethod::GET},
    {&API::Geo::Geography::getCityList, "Geo/Geography/getCityList", HTTPMethod::GET},
    {&API::Geo::Geography::getProvinceList, "Geo/Geography/getProvinceList", HTTPMethod::GET},
    {&API::Geo::Lbs::geocoding, "Geo/Lbs/geocoding", HTTPMethod::GET},
    {&API::Home::Index::getAllNum, "Home/Index/getAllNum", HTTPMethod::GET},
    {&API::Home::Index::getBabys, "Home/Index/getBabys", HTTPMethod::GET},
    {&API::Home::Index::getFamilyList, "Home/Index/getFamilyList", HTTPMethod::GET},
    {&API::Home::Index::remindFriend, "Home/Index/remindFriend", HTTPMethod::POST},
    {&API::Home::Index::setTop, "Home/Index/setTop", HTTPMethod::POST},
    {&API::Home::Index::setCare, "Home/Index/setCare", HTTPMethod::POST},
    {&API::Passport::Account::accountInfo, "Passport/Account/accountInfo", HTTPMethod::GET},
    {&API::Passport::User::login, "Passport/User/login", HTTPMethod::POST},
    {&API::Passport::User::loginByCode, "Passport/User/loginByCode", HTTPMethod::POST},
    {&API::Passport::User::logout, "Passport/User/logout", HTTPMethod::GET},
    {&API::Passport::User::modifyMobile, "Passport/User/modifyMobile", HTTPMethod::POST},
    {&API::Passport::User::sendMobileCode, "Passport/User/sendMobileCode", HTTPMethod::POST},
    {&API::Passport::User::setPwd, "Passport/User/setPwd", HTTPMethod::POST},
};

// Kept in the order in which the uploads come in API::routes(), which may place them among the
// plain routes.
const UploadRow kUploadRoutes[] = {
    {&API::Center::Baby::uploadAvatar, "Center/Baby/uploadAvatar", "avatar"},
    {&API::Center::Baby::uploadCover, "Center/Baby/uploadCover", "cover"},
    {&API::Center::Share::uploadPhoto, "Center/Share/uploadPhoto", "image"},
    {&API::Center::User::uploadAvatar, "Center/User/uploadAvatar", "avatar"},
    {&API::Center::User::uploadCover, "Center/User/uploadCover", "cover"},
};

class RouteTableTest : public ServerAppTest {};

// First builds a request from every row and checks its fields, counting methods and collecting
// paths on the way. Then it walks API::routes() against the same rows. Requests are built but not
// performed, which the last line confirms from the server's side.
TEST_F(RouteTableTest, EightyThreeRoutesWithTheirPathsMethodsAndClients) {
    // A set drops duplicates, so its final size also shows that no path is listed twice, within a
    // table or across the two.
    std::set<std::string> paths;
    int gets = 0, posts = 0;
    for (const auto& row : kPlainRoutes) {
        // One value is a string and one a number, so the comparison below would notice a builder
        // that turned "7" into 7 or 10 into "10".
        auto request = row.build(json::Value{{"babyid", "7"}, {"limit", 10}});
        EXPECT_EQ(request->path, row.path);
        EXPECT_EQ(request->method, row.method) << row.path;
        // The request holds its client weakly. lock() gives an empty pointer once the client is
        // gone, and that would fail here as well as a wrong client would.
        EXPECT_EQ(request->client.lock().get(), &baseClient()) << row.path;
        EXPECT_EQ(request->parameters, (json::Value{{"babyid", "7"}, {"limit", 10}})) << row.path;
        EXPECT_FALSE(request->getCache);
        EXPECT_EQ(request->plugins.size(), 1u);
        // A null value has to become an empty object, so code that later adds or reads parameters
        // finds an object in both cases. The next line checks that an empty object stays as it is.
        EXPECT_EQ(row.build(json::Value())->parameters, json::Value::object()) << row.path;
        EXPECT_EQ(row.build(json::Value::object())->parameters, json::Value::object());
        (row.method == HTTPMethod::GET ? gets : posts)++;
        paths.insert(row.path);
    }
    for (const auto& row : kUploadRoutes) {
        // Null parameters are used here as well, and the five characters of JPEGBYTES stand in for
        // an image: the builder is expected to pass the data on without looking into it.
        auto request = row.build(json::Value(), "JPEGBYTES", row.fileField);
        EXPECT_EQ(request->path, row.path);
        EXPECT_EQ(request->method, HTTPMethod::POST);
        // Uploads belong to the background client, plain calls to the base client. Mixing them up
        // would give a request the wrong session configuration.
        EXPECT_EQ(request->client.lock().get(), &backgroundClient()) << row.path;
        EXPECT_EQ(request->parameters, json::Value::object());
        // This one is an ASSERT because the next line takes element 0, which must exist.
        ASSERT_EQ(request->multipartParameters.size(), 1u);
        const auto& part = request->multipartParameters[0];
        EXPECT_EQ(part.name, row.fileField);
        EXPECT_EQ(part.data, "JPEGBYTES");
        // The file name and the type are the same for every upload, cover and photo included. What
        // tells them apart is the part's name, taken from fileField.
        EXPECT_EQ(part.fileName, "avatar.jpg");
        EXPECT_EQ(part.mimeType, "image/jpeg");
        ++posts;
        paths.insert(row.path);
    }
    // 78 plain rows and 5 upload rows make 83 different paths.
    EXPECT_EQ(paths.size(), 83u);
    EXPECT_EQ(gets, 36);
    // 42 plain POST rows plus the 5 uploads; with the 36 GET rows that is 83 again.
    EXPECT_EQ(posts, 47);
    EXPECT_EQ(std::size(kUploadRoutes), 5u);

    // The table the application exposes says the same, in the same order.
    const auto& table = API::routes();
    // Stops here on a different size, since the walk below would then compare rows that do not
    // belong together.
    ASSERT_EQ(table.size(), 83u);
    // One cursor for each local table. An upload entry moves u and leaves p where it is, so
    // uploads may stand anywhere in the list as long as each kind keeps its own order.
    std::size_t p = 0, u = 0;
    for (const auto& info : table) {
        if (info.upload) {
            // A total of 83 does not fix the split. With 6 uploads and 77 plain routes the size
            // would still match, and u would reach 5, one past the last row; the check ends the
            // test before that read.
            ASSERT_LT(u, std::size(kUploadRoutes));
            // EXPECT_STREQ compares the characters. EXPECT_EQ on two const char* would compare
            // addresses.
            EXPECT_STREQ(info.path, kUploadRoutes[u++].path);
            EXPECT_EQ(info.method, HTTPMethod::POST);
        } else {
            ASSERT_LT(p, std::size(kPlainRoutes));
            EXPECT_STREQ(info.path, kPlainRoutes[p].path);
            // p moves on here and not in the line above, because both checks must read the same
            // row. The macro evaluates its arguments once, so the step is taken once.
            EXPECT_EQ(info.method, kPlainRoutes[p++].method);
        }
    }
    // Building sends nothing.
    EXPECT_EQ(server->requestCount(), 0u);
}

// Follows one upload over the wire. The parameters must travel in the body as ordinary form fields
// ahead of the file, and not in the query string.
TEST_F(RouteTableTest, UploadSendsParametersAsPlainPartsBeforeTheFile) {
    signIn();
    // The length 6 is given because the data is bytes, not text: FF, D8, J, P, E, G. The escape
    // \xD8 ends at J, which is not a hex digit.
    auto request = API::Center::Baby::uploadAvatar(json::Value{{"babyid", 42}},
                                                   std::string("\xFF\xD8JPEG", 6), "avatar");
    Outcome o;
    std::shared_ptr<RequestHandle> handle;
    // Starts at 0, so a value above 0 later proves that the progress callback ran with a real
    // total.
    std::int64_t lastTotal = 0;
    request->performMultipart(
        o.onSuccess(), o.onFailure(),
        [&](std::int64_t, std::int64_t total, std::int64_t) { lastTotal = total; },
        [&](std::shared_ptr<RequestHandle> h) { handle = std::move(h); });
    // Waits for the handle as well as the answer, so the test also fails if the handle callback is
    // not called.
    ASSERT_TRUE(runUntil([&] { return o.count() == 1 && handle; }));
    EXPECT_EQ(o.successes.size(), 1u) << (o.failures.empty() ? "" : o.failures[0].error->message);
    EXPECT_GT(lastTotal, 0);
    auto recorded = server->requestsFor("Center/Baby/uploadAvatar");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_FALSE(recorded[0].queryValue("babyid").has_value());
    ASSERT_EQ(recorded[0].parts.size(), 2u);
    EXPECT_EQ(recorded[0].parts[0].name, "babyid");
    // The number 42 was given and the text 42 arrives, as a form field carries only bytes.
    EXPECT_EQ(recorded[0].parts[0].data, "42");
    // A part without a file name is a plain field; with one it counts as a file, like the next
    // part.
    EXPECT_FALSE(recorded[0].parts[0].fileName.has_value());
    EXPECT_EQ(recorded[0].parts[1].name, "avatar");
    EXPECT_EQ(recorded[0].parts[1].fileName, "avatar.jpg");
    EXPECT_EQ(recorded[0].parts[1].contentType, "image/jpeg");
    EXPECT_EQ(recorded[0].parts[1].data, std::string("\xFF\xD8JPEG", 6));
}

// An upload request has to go out through performMultipart. perform must report one failure to the
// caller and leave the server's log empty, rather than send the request without its file.
TEST_F(RouteTableTest, UploadSentWithPerformFailsWithoutSending) {
    auto request = API::Center::User::uploadCover(json::Value(), "x", "cover");
    Outcome o;
    request->perform(o.onSuccess(), o.onFailure());
    ASSERT_TRUE(runUntil([&] { return o.count() == 1; }));
    EXPECT_EQ(o.failures.size(), 1u);
    EXPECT_EQ(server->requestCount(), 0u);
}

// The first argument is the data and the second the field name. The file name and MIME type are
// optional, and the four calls try each combination of the two.
TEST_F(RouteTableTest, AppendPartKindsFollowTheirArguments) {
    auto request = backgroundClient().multipartRequest("Center/Share/uploadPhoto");
    request->appendPart("a", "plain");
    request->appendPart("b", "typed", std::nullopt, "text/plain");
    // A file name without a MIME type is not kept: the check on element 2 below expects none.
    request->appendPart("c", "fileNameOnly", "f.txt");
    request->appendPart("d", "file", "f.jpg", "image/jpeg");
    ASSERT_EQ(request->multipartParameters.size(), 4u);
    // One check covers both fields, since the expression is true as soon as either is set.
    EXPECT_FALSE(request->multipartParameters[0].mimeType || request->multipartParameters[0].fileName);
    EXPECT_EQ(request->multipartParameters[1].mimeType, "text/plain");
    EXPECT_FALSE(request->multipartParameters[1].fileName);
    EXPECT_FALSE(request->multipartParameters[2].fileName);
    EXPECT_EQ(request->multipartParameters[3].fileName, "f.jpg");
}

}  // namespace
