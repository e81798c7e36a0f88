/*
 * Checks how settings are loaded, validated and installed, and what the request clients make of
 * them. The tests start from one good settings file. The first reads its values through the app's
 * accessor functions after installing it, the second breaks one field at a time and expects a
 * refusal, and the third installs it and creates clients by name.
 */
#include <gtest/gtest.h>

#include "Reusable/Constants.h"
#include "Reusable/RequestClient.h"
#include "Reusable/Settings.h"
#include "foundation/Paths.h"
#include "testing/TestEnvironment.h"

namespace {

class SettingsTest : public harness::TestEnvironment {};

TEST_F(SettingsTest, TestFileLoadsWithItsDeploymentValues) {
    auto loaded = Settings::loadFromFile(VELMOR_TEST_SETTINGS);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    // The accessors below take no argument and read what was installed, so this has to come first.
    Settings::install(loaded.value());
    EXPECT_EQ(appVersion(), "1.2.3");
    EXPECT_EQ(apiAppId(), "10");
    EXPECT_EQ(apiChannel(), "default");
    EXPECT_EQ(apiSignKey().size(), 32u);
    EXPECT_EQ(rsaPublicKey().size(), 442u);
    // rfind with position 0 can match only at the start, so a result of 0 means the key begins
    // with this header.
    EXPECT_EQ(rsaPublicKey().rfind("-----BEGIN PUBLIC KEY-----", 0), 0u);
    EXPECT_EQ(weChatAppId().size(), 18u);
    EXPECT_EQ(pushAppId().size(), 22u);
    EXPECT_EQ(mapKey().size(), 24u);
    EXPECT_EQ(deviceInfo(), "iPhone 6,iOS 9.3)");
    EXPECT_EQ(loaded.value().screenWidth, 375);  // left out of the file
    // Adds the missing width to a copy of the file's JSON, which shows that a given value replaces
    // the default of 375.
    auto root = json::parse(fnd::readFile(VELMOR_TEST_SETTINGS).value()).value();
    root["screenWidth"] = 320;
    auto small = Settings::fromJSONText(json::dump(root));
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(small.value().screenWidth, 320);
    // Both results fit (width - 20) / 7: 355 / 7 is about 50.71 and 300 / 7 about 42.86.
    EXPECT_DOUBLE_EQ(gridCellWidthForScreenWidth(375), 355.0 / 7.0);
    EXPECT_DOUBLE_EQ(gridCellWidthForScreenWidth(320), 300.0 / 7.0);
}

TEST_F(SettingsTest, BrokenFilesAreRefusedWithoutShowingTheKey) {
    auto base = fnd::readFile(VELMOR_TEST_SETTINGS);
    ASSERT_TRUE(base.ok());
    auto root = json::parse(base.value()).value();
    struct Case {
        const char* name;
        // A null value means the field is to be removed; any other value replaces it.
        json::Value change;
    } cases[] = {
        {"missing key", json::Value{{"apiSignKey", nullptr}}},
        {"upper-case key", json::Value{{"apiSignKey", "ABCDEF0123456789ABCDEF0123456789"}}},
        {"short key", json::Value{{"apiSignKey", "abc"}}},
        {"trailing slash", json::Value{{"apiBaseURL", "http://127.0.0.1:1/"}}},
        {"bad port", json::Value{{"reachabilityPort", 70000}}},
        {"no phone's width", json::Value{{"screenWidth", 400}}},
        {"width as text", json::Value{{"screenWidth", "wide"}}},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so a refusal can come only from that case's change.
        json::Value changed = root;
        for (const auto& [k, v] : c.change.items()) {
            if (v.is_null()) {
                changed.erase(k);
            } else {
                changed[k] = v;
            }
        }
        auto result = Settings::fromJSONText(json::dump(changed));
        ASSERT_FALSE(result.ok()) << c.name;
        // The search is for the good file's key, which the cases that alter another field still
        // contain. The error text must not repeat it.
        EXPECT_EQ(result.error().message.find(json::getString(root, "apiSignKey")), std::string::npos);
    }
    // Text that is not JSON and a file that does not exist also come back as failed results.
    EXPECT_FALSE(Settings::fromJSONText("not json").ok());
    EXPECT_FALSE(Settings::loadFromFile(fnd::Paths::home() / "absent.json").ok());
}

// The match is exact and case-sensitive: back, Base and an empty name all give the ordinary
// client.
TEST_F(SettingsTest, OnlyTheExactNameBackMakesTheUploadClient) {
    Settings::install(Settings::loadFromFile(VELMOR_TEST_SETTINGS).value());
    struct Case {
        const char* name;
        bool background;
    } cases[] = {{"Back", true}, {"back", false}, {"Base", false}, {"", false}};
    for (const auto& c : cases) {
        auto client = createClient(c.name);
        const auto& config = client->sessionManager->configuration();
        // A session identifier marks the background kind. That client gets 1 connection per host,
        // the others 5.
        EXPECT_EQ(!config.identifier.empty(), c.background) << c.name;
        EXPECT_EQ(config.maximumConnectionsPerHost, c.background ? 1 : 5) << c.name;
        EXPECT_EQ(config.timeoutIntervalForResource, 30.0);
        EXPECT_EQ(client->plugins.size(), 1u);
        EXPECT_EQ(client->headerBuilder->defaultHeaders().value("Accept"), "application/json");
    }
    // One upload identifier per process, a fresh UUID.
    EXPECT_EQ(backgroundClient().sessionManager->configuration().identifier.size(), 36u);
    // Equal addresses show that repeated calls return the same client, so the identifier stays the
    // same too.
    EXPECT_EQ(&backgroundClient(), &backgroundClient());
}

}  // namespace
