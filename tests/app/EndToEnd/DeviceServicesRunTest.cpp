// The device services a run installs from its settings file.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "AppLauncher.h"
#include "AppTestSupport.h"
#include "DeviceServicesRun.h"
#include "services/AddressBook.h"
#include "services/SharingClient.h"
#include "services/SmsComposer.h"
#include "ui/Application.h"

namespace {

using services::AuthorizationStatus;

class DeviceServicesRunTest : public ServerAppTest {
protected:
    // The environment variable and the shared application both outlive the test object. A variable
    // left set would point later launches at this test's settings file.
    void TearDown() override {
        ::unsetenv("VELMOR_SETTINGS");
        ui::Application::shared().terminate();
        ui::Application::shared().setDelegate(nullptr);
        ServerAppTest::TearDown();
    }
};

TEST_F(DeviceServicesRunTest, ReadsEachKeyAndKeepsTheDefaultForOnesOfTheWrongKind) {
    // The JSON text of a settings file, followed by the values expected from reading it.
    struct Case {
        const char* name;
        const char* json;
        AuthorizationStatus authorization;
        std::set<std::string> installed;
        bool sharesSucceed;
        bool canSendText;
    };
    // A value of the wrong kind costs only its own key: "yes" is no authorization, and neither "1"
    // nor 1 counts as true. Within the list, "fax" and 3 are dropped while "qq" stays. A bare "qq"
    // in place of a list installs nothing.
    const Case cases[] = {
        {"none", "{}", AuthorizationStatus::NotDetermined, {}, false, false},
        {"all",
         R"({"addressBookAuthorization": "authorized", "installedShareApps": ["messenger", "qq", "microblog"],
             "sharesSucceed": true, "canSendText": true})",
         AuthorizationStatus::Authorized,
         {settings.weChatAppId, settings.qqAppId, settings.weiboAppKey},
         true,
         true},
        {"wrong kinds",
         R"({"addressBookAuthorization": "yes", "installedShareApps": ["fax", 3, "qq"],
             "sharesSucceed": "1", "canSendText": 1})",
         AuthorizationStatus::NotDetermined,
         {settings.qqAppId},
         false,
         false},
        {"denied",
         R"({"addressBookAuthorization": "denied", "installedShareApps": "qq"})",
         AuthorizationStatus::Denied,
         {},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = DeviceServicesRun::fromSettings(nlohmann::json::parse(c.json));
        EXPECT_EQ(read.addressBookAuthorization, c.authorization);
        // The settings file uses short names, but the result holds the app ids from the settings:
        // "qq" becomes settings.qqAppId. Being a set, it does not depend on the order in the file.
        EXPECT_EQ(read.installedShareApps, c.installed);
        EXPECT_EQ(read.sharesSucceed, c.sharesSucceed);
        EXPECT_EQ(read.canSendText, c.canSendText);
    }
    // Valid JSON that is no object, here an empty array, is accepted too and gives the default.
    EXPECT_FALSE(DeviceServicesRun::fromSettings(nlohmann::json::array()).canSendText);
}

TEST_F(DeviceServicesRunTest, ALaunchInstallsTheServicesTheSettingsDescribe) {
    const auto contacts = env().home() / "contacts.vcf";
    // The stream is a temporary, closed at the end of this statement, so the card is fully on disk
    // before the launch reads it.
    std::ofstream(contacts)
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lin;Mei;;;\r\nTEL:13800000009\r\nEND:VCARD\r\n";
    const auto file = env().home() / "settings.json";
    // The braces around "messenger" make a JSON array of one element; as plain text the key would
    // be ignored, as the "denied" case above shows.
    nlohmann::json json = {{"addressBookFile", contacts.string()},
                           {"addressBookAuthorization", "authorized"},
                           {"installedShareApps", {"messenger"}},
                           {"canSendText", true}};
    // Written and closed before the variable names the file, since the launch reads it from there.
    std::ofstream(file) << json.dump();
    ::setenv("VELMOR_SETTINGS", file.c_str(), 1);

    auto launched = AppLauncher::launch();
    ASSERT_TRUE(launched.ok()) << launched.error().message;
    // No scripted composer is in place, so the answer on the next line comes from the one the
    // launch installed.
    EXPECT_EQ(services::ScriptedSmsComposer::installed(), nullptr);
    EXPECT_TRUE(services::SmsComposer::shared()->canSendText());
    EXPECT_TRUE(services::SharingClient::shared()->isAppInstalled(
        {services::SharePlatform::Messenger, settings.weChatAppId, "", "", ""}));
    // QQ is left out of the file's list, so it must count as not installed; without this check a
    // client that says yes to everything would pass.
    EXPECT_FALSE(services::SharingClient::shared()->isAppInstalled(
        {services::SharePlatform::QQ, settings.qqAppId, "", "", ""}));
    auto book = services::AddressBook::shared();
    // The status comes from the settings file and the people from the contacts file; both have to
    // reach the same address book.
    EXPECT_EQ(book->authorizationStatus(), AuthorizationStatus::Authorized);
    auto people = book->allPeople();
    ASSERT_TRUE(people.ok());
    // ASSERT, because front() on an empty list would be undefined. The one card in the file must
    // give one person, with the number exactly as written there.
    ASSERT_EQ(people->size(), 1u);
    EXPECT_EQ(people->front().phones, std::vector<std::string>{"13800000009"});
}

}  // namespace
