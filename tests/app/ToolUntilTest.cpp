/*
 * Exercises password encryption, pinyin conversion, time text and the UI helpers from outside,
 * comparing exact strings, frames and recorded alerts. Encryption is checked by a round trip: a
 * key is installed or passed in, the result is decrypted with the matching test key, and the time
 * prefix is compared. The short encryptPassword call depends on the key installed last and on the
 * fixture's clock, so both are set first. The alert tests need a key window with a controller, and
 * they advance time between presenting, choosing and dismissing.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "BundleTestSupport.h"
#include "Reusable/Base/ACTimeTool.h"
#include "Reusable/Base/RsaPublicKey.h"
#include "Reusable/Base/ToolUntil.h"
#include "TestKeys.h"
#include "foundation/Paths.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

// Joins the PEM lines by dropping the newlines. If the file can't be read, the expectation fails
// and an empty string comes back, which the caller's size assertion then stops on.
std::string publicKeyOneLine() {
    auto text = fnd::readFile(kTestKeysDir / "test-rsa-public.pem");
    EXPECT_TRUE(text);
    std::string out;
    for (char c : text.valueOr("")) {
        if (c != '\n') out += c;
    }
    return out;
}

}  // namespace

using Password = BundleTest;

TEST_F(Password, EncryptedForTheServerKey) {
    const std::string pem = publicKeyOneLine();
    ASSERT_EQ(pem.size(), 442u) << "the settings hold the key as one 442-character line";
    RsaPublicKey::installSetting(pem);
    // The extra 0.4 s shows rounding to the nearest second: 1767225600.4 gives 1767225600, while
    // 1700000000.6 below gives 1700000001.
    advance(0.4);  // the clock starts at 1767225600.0

    auto first = ToolUntil::encryptPassword("secret密码");
    ASSERT_TRUE(first) << first.error().message;
    // One 256-byte RSA block in Base64: 86 groups of 3 bytes, the last one padded, times 4
    // characters is 344.
    EXPECT_EQ(first->size(), 344u);
    EXPECT_EQ(first->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(decryptWithTestKey(*first), "1767225600|secret密码");

    auto second = ToolUntil::encryptPassword("secret密码");
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second) << "random padding: the same second still differs";
    EXPECT_EQ(decryptWithTestKey(*second), "1767225600|secret密码");

    // 11 bytes of time and bar plus 300: two blocks.
    const std::string longPassword(300, 'p');
    auto two = ToolUntil::encryptPassword(longPassword, pem, 1700000000.6);
    ASSERT_TRUE(two);
    // The two blocks are joined before encoding: 512 bytes make 171 groups, so 684 characters.
    // Encoding each block separately would give 688.
    EXPECT_EQ(two->size(), 684u);
    EXPECT_EQ(decryptWithTestKey(*two), "1700000001|" + longPassword);

    // Standard multi-line PEM reads the same.
    auto file = fnd::readFile(kTestKeysDir / "test-rsa-public.pem");
    ASSERT_TRUE(file);
    auto multi = ToolUntil::encryptPassword("x", *file, 5);
    ASSERT_TRUE(multi);
    EXPECT_EQ(decryptWithTestKey(*multi), "5|x");
}

TEST_F(Password, UnusableKeyFailsWithAMessage) {
    for (std::string bad : {"", "-----BEGIN PUBLIC KEY-----bm90IGEga2V5-----END PUBLIC KEY-----",
                            "-----BEGIN PUBLIC KEY-----%%%-----END PUBLIC KEY-----", "MIIBIjANBgkq"}) {
        // Installing a bad key reports nothing here; the failure surfaces only when a password is
        // encrypted, with the same message for each of these keys.
        RsaPublicKey::installSetting(bad);
        auto result = ToolUntil::encryptPassword("secret");
        ASSERT_FALSE(result) << bad;
        EXPECT_EQ(result.error().message, "密码加密失败，请稍后重试");
    }
}

TEST_F(Password, PinyinForContactNames) {
    // Tone marks are kept in some results and absent in others ("aming" against "míng"), so
    // treating all names alike breaks a case. Spaces are dropped and Latin letters lowered.
    const std::pair<std::string, std::string> cases[] = {
        {"阿明", "aming"},    {"艾伦", "ailun"},      {"明", "míng"},
        {"张三", "zhāngsān"}, {"Tom 张", "tomzhāng"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ToolUntil::pinyin(in), out) << in;
}

TEST(TimeText, MinutesAndSeconds) {
    // Fractions are cut, not rounded, and minutes never roll into hours: 185.9 is 3 × 60 + 5.9, so
    // "03:05", and 6000 needs three minute digits.
    const std::pair<double, std::string> cases[] = {
        {0, "00:00"},    {59.9, "00:59"}, {60, "01:00"},    {185.9, "03:05"},
        {3600, "60:00"}, {3725, "62:05"}, {6000, "100:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ACTimeTool::stringWithTime(seconds), text) << seconds;
    EXPECT_EQ(ACTimeTool::stringWithTime(std::nan("")), "00:00");
}

using Alerts = BundleTest;

TEST_F(Alerts, OnePathOnTheVisibleController) {
    auto window = ui::make<ui::Window>(gfx::Rect{0, 0, 375, 667});
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    EXPECT_EQ(ToolUntil::currentViewController(), root);
    ToolUntil::showAlert(std::nullopt, std::string("内容不能为空"));
    ASSERT_EQ(ui::AlertController::history().size(), 1u);
    EXPECT_EQ(ui::AlertController::history()[0].title, "");
    EXPECT_EQ(ui::AlertController::history()[0].message, "内容不能为空");
    EXPECT_EQ(ui::AlertController::history()[0].actionTitles, std::vector<std::string>{"确定"});

    advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController()));
    ASSERT_TRUE(
        std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController())->chooseAction("确定"));
    advance(1);

    int pickerAsks = 0;
    std::optional<double> width;
    // Stands in for the real picker and overwrites width on each request, so the later check sees
    // the second request's value, not the 1500 left by the first.
    ToolUntil::setImagePickerFactory([&](const ImagePickerRequest& request) {
        ++pickerAsks;
        width = request.photoWidth;
        EXPECT_EQ(request.maxImagesCount, 1);
        EXPECT_TRUE(request.allowCrop);
        return std::make_shared<ui::ViewController>();
    });
    ToolUntil::showCoverActionSheet(std::string("t"), std::string("m"), {});
    const auto& sheet = ui::AlertController::history().back();
    // The title and message passed in, "t" and "m", are not shown on the sheet.
    EXPECT_EQ(sheet.title, "");
    EXPECT_EQ(sheet.message, "");
    EXPECT_EQ(sheet.actionTitles, (std::vector<std::string>{"更换主页封面图", "取消"}));
    advance(1);
    auto presented = std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    ASSERT_TRUE(presented->chooseAction("更换主页封面图"));
    EXPECT_EQ(pickerAsks, 1);
    EXPECT_EQ(width, 1500.0);

    advance(1);
    // The picker opened from the sheet is dismissed before another is asked for.
    nav->dismiss(false);
    ToolUntil::presentImagePicker({});
    EXPECT_EQ(pickerAsks, 2);
    EXPECT_FALSE(width) << "an avatar picker keeps the picker's default width";
}

TEST_F(Alerts, GuideOverlayTapArea) {
    auto window = phoneWindow();
    ToolUntil::showGuideOverlay("guide", {}, [] {});
    auto overlay = window->viewWithTag(kGuideViewTag);
    ASSERT_TRUE(overlay);
    ASSERT_EQ(overlay->subviews().size(), 2u);
    // The tap area is centred across a 375-point width: 107.5 + 160 / 2 = 187.5.
    EXPECT_EQ(overlay->subviews()[1]->frame(), (gfx::Rect{107.5, 557, 160, 80}));

    ui::NavigationItem item;
    ToolUntil::setBarButtonItem(
        false, gfx::Image::filled(gfx::Color::red(), {20, 20}), {}, [] {}, ImageRenderingMode::AlwaysTemplate,
        -10, item);
    // The negative-width spacer must come before the button in the array; the button's view takes
    // the image's 20 × 20 size.
    ASSERT_EQ(item.rightBarButtonItems.size(), 2u);
    EXPECT_TRUE(item.rightBarButtonItems[0]->isSpace());
    EXPECT_EQ(item.rightBarButtonItems[0]->width, -10);
    EXPECT_EQ(item.rightBarButtonItems[1]->customView->frame(), (gfx::Rect{0, 0, 20, 20}));
}
