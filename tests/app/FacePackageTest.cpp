/*
 * Checks how face lists are built and how a name finds its face. Text lines and dictionaries
 * become keys, delete keys are woven in to close each page, and lookups run over given packages or
 * over the shared ones. The shared packages come from the installed bundle, so the last test
 * installs a folder of its own and resets the manager before asking for them.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/EmojiModel.h"
#include "Reusable/Base/EmojiPackageManager.h"

namespace {

// Each face carries its index in its name, so a test can tell which one stands at a position after
// delete keys have pushed the list along.
std::vector<EmojiModel> faces(int n) {
    std::vector<EmojiModel> out;
    for (int i = 0; i < n; ++i) {
        json::Value dict = {{"chs", "[f" + std::to_string(i) + "]"}, {"png", "p"}};
        out.emplace_back(std::string(), &dict);
    }
    return out;
}

std::vector<std::size_t> deletePositions(const std::vector<EmojiModel>& list) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].deleteBtn) out.push_back(i);
    }
    return out;
}

}  // namespace

using FacePackages = BundleTest;

// A page is 20 faces and a delete key. With 45 faces the keys land at 20 and 41, and the 5 faces
// left over take 42 to 46 with their own key at 47, which makes 48 entries. A full last page gets
// no second key, and an empty list gets none.
TEST_F(FacePackages, DeleteKeyEveryTwentyFacesAndAtTheEnd) {
    struct Case {
        int faces;
        std::size_t entries;
        std::vector<std::size_t> deletes;
    };
    const Case cases[] = {
        {0, 0, {}},
        {1, 2, {1}},
        {20, 21, {20}},
        {40, 42, {20, 41}},
        {45, 48, {20, 41, 47}},
        // Every page ends with its delete key, the last one too.
        {105, 111, {20, 41, 62, 83, 104, 110}},
    };
    for (const auto& c : cases) {
        auto list = EmojiPackageManager::addDeleteKeys(faces(c.faces));
        EXPECT_EQ(list.size(), c.entries) << c.faces;
        EXPECT_EQ(deletePositions(list), c.deletes) << c.faces;
    }
    auto list = EmojiPackageManager::addDeleteKeys(faces(45));
    // One delete key stands before this entry, so face 20 has moved to position 21.
    EXPECT_EQ(*list[21].chs, "[f20]");
    EXPECT_FALSE(list[20].chs.has_value());
    EXPECT_TRUE(list[20].pngImage) << "the delete key shows keyboard_del";
}

TEST_F(FacePackages, FaceListLines) {
    // The picture name is what precedes the first colon and the face name what follows it, up to
    // the next colon; a third field is dropped. The line without a colon and the blank one give no
    // entry, so five lines leave three faces.
    auto list = EmojiPackageManager::parseEmojiList("a:b:c\nab\r\n x : y \n\nlast:[末]\n");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(*list[0].png, "a");
    EXPECT_EQ(*list[0].chs, "b");
    EXPECT_EQ(*list[1].png, " x ") << "nothing is trimmed";
    EXPECT_EQ(*list[1].chs, " y ");
    EXPECT_EQ(*list[2].chs, "[末]");
    EXPECT_EQ(*list[0].id, "");
}

TEST_F(FacePackages, KeyFromDictionary) {
    const std::string grin = "\xF0\x9F\x98\x80";
    // The code is read as hexadecimal: leading blanks and a 0x prefix are accepted, and reading
    // stops at the first character that is no digit. With no digit at all the value is 0, which
    // still gives a string, one NUL byte long. The expected value needs its explicit length, as a
    // plain literal would end at that byte.
    const std::pair<std::string, std::string> cases[] = {{"1F600", grin},
                                                         {"0x1F600", grin},
                                                         {"  1f600", grin},
                                                         {"1F600zz", grin},
                                                         {"zz", std::string(1, '\0')}};
    for (const auto& [code, expected] : cases) {
        json::Value dict = {{"code", code}};
        EmojiModel key(std::string(), &dict);
        ASSERT_TRUE(key.emoji) << code;
        EXPECT_EQ(*key.emoji, expected) << code;
        EXPECT_FALSE(key.pngImage) << "a face with a code but no png has an empty cell";
    }

    // A name that is not a string counts as no name, while the picture is still found from png.
    json::Value numberName = {{"chs", 12}, {"png", "emoji_1f600"}};
    EmojiModel face(std::string("pkg"), &numberName);
    EXPECT_FALSE(face.chs.has_value());
    EXPECT_TRUE(face.pngImage);
    EXPECT_EQ(*face.id, "pkg");

    // The same dictionary with the delete flag set: the flag decides the picture, not the png
    // entry.
    EmojiModel del(std::string(), &numberName, true);
    ASSERT_TRUE(del.pngImage);
    EXPECT_EQ(del.pngImage->name(), "keyboard_del");
}

TEST_F(FacePackages, DefaultPackageFromTheBuiltResources) {
    const auto& packages = EmojiPackageManager::packages();
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(*packages[0].name, "默认");
    EXPECT_EQ(*packages[0].id, "");
    const auto& list = *packages[0].emojis;
    ASSERT_EQ(list.size(), 63u) << "60 faces and three delete keys";
    EXPECT_EQ(*list[0].chs, "[嘻嘻]");
    // Delete keys have no name, so the message needs the fallback.
    for (const auto& key : list) EXPECT_TRUE(key.pngImage) << key.chs.value_or("delete");

    auto smile = EmojiPackageManager::emojiForName("[微笑]");
    ASSERT_TRUE(smile);
    EXPECT_EQ(*smile->png, "emoji_1f642");
    EXPECT_FALSE(EmojiPackageManager::emojiForName("微笑")) << "brackets belong to the name";
    EXPECT_FALSE(EmojiPackageManager::emojiForName(""));
}

TEST_F(FacePackages, BundlePackage) {
    // A package loaded directly has its 60 faces without delete keys, and each face carries the
    // package's name as its id. A folder that isn't there gives an empty list, not an error.
    auto list = EmojiPackageManager::loadPackage("emojis");
    ASSERT_EQ(list.size(), 60u);
    EXPECT_EQ(*list[0].id, "emojis");
    EXPECT_EQ(*list[0].chs, "[嘻嘻]");
    EXPECT_EQ(*list[0].emoji, "\xF0\x9F\x98\x80");
    EXPECT_TRUE(list[0].pngImage);
    EXPECT_TRUE(EmojiPackageManager::loadPackage("missing").empty());
}

TEST(FaceLookup, FirstPackageWinsCanonicalEqualityNoCaseFolding) {
    auto make = [](std::string chs, std::string png) {
        json::Value dict = {{"chs", chs}, {"png", png}};
        return EmojiModel(std::string(), &dict);
    };
    // The search must pass over a package without a list and a key without a name. The name asked
    // for is spelled with a combining accent, exactly as in the third package, yet the
    // single-character spelling in the second is canonically equal and comes earlier, so it wins.
    std::vector<EmojiPackageModel> packages{
        {std::string("a"), std::string("A"), std::nullopt},
        {std::string("b"), std::string("B"),
         std::vector<EmojiModel>{EmojiModel::deleteKey(), make("[caf\u00e9]", "first"), make("[X]", "x")}},
        {std::string("c"), std::string("C"), std::vector<EmojiModel>{make("[cafe\u0301]", "second")}},
    };
    auto found = EmojiPackageManager::emojiForName("[cafe\u0301]", packages);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found->png, "first");
    EXPECT_FALSE(EmojiPackageManager::emojiForName("[x]", packages));
    EXPECT_FALSE(EmojiPackageManager::emojiForName("", packages)) << "the delete key has no name";
}

// The shared list answers from its name index; it must give what the rule gives.
TEST_F(FacePackages, SharedLookupGivesTheRulesFace) {
    const auto folder = env().home() / "faces";
    std::filesystem::create_directories(folder);
    {
        std::ofstream list(folder / "emoji.txt");
        // Two pairs of equal names, one equal only canonically and one exactly, so that the index
        // has to keep the earlier face in both.
        list << "first:[caf\u00e9]\nsecond:[cafe\u0301]\nx:[X]\nsmile:[微笑]\nagain:[微笑]\n";
    }
    MainBundle::install(folder);
    // The reset comes after the new folder is installed and before the first request, so that the
    // packages are read from that folder and not kept from an earlier load.
    EmojiPackageManager::resetForTesting();
    const auto& packages = EmojiPackageManager::packages();
    // Besides the hits, near misses: another case, missing, extra or unclosed brackets, an unknown
    // name and the empty one.
    for (const char* name : {"[caf\u00e9]", "[cafe\u0301]", "[X]", "[x]", "[微笑]", "微笑", "[微笑]]",
                             "[不是]", "", "[", "[caf"}) {
        auto byRule = EmojiPackageManager::emojiForName(name, packages);
        const EmojiModel* shared = EmojiPackageManager::faceNamed(name);
        ASSERT_EQ(shared != nullptr, byRule.has_value()) << name;
        if (shared) {
            EXPECT_EQ(*shared->png, *byRule->png) << name;
        }
        auto copy = EmojiPackageManager::emojiForName(name);
        EXPECT_EQ(copy.has_value(), byRule.has_value()) << name;
    }
    EXPECT_EQ(*EmojiPackageManager::faceNamed("[cafe\u0301]")->png, "first") << "the first equal name wins";
    EXPECT_EQ(*EmojiPackageManager::faceNamed("[微笑]")->png, "smile");
}
