#include "LoginTestSupport.h"

#include <cstdio>
#include <filesystem>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/RsaPublicKey.h"
#include "ViewControllers/Login/LoginStoryboard.h"
#include "ViewControllers/Login/SignInDestinations.h"
#include "services/Analytics.h"
#include "ui/AlertController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"

void LoginTest::SetUp() {
    AppTest::SetUp();
    registerListFrameworkNibs();
    registerLoginStoryboard();
    RsaPublicKey::installSetting(settings.rsaPublicKey);
    ASSERT_TRUE(ui::Router::shared()
                    .registerHandler("main",
                                     [this](const std::string&, const ui::RouteParameters&) {
                                         opened.push_back("main");
                                         return true;
                                     })
                    .ok());
    SignInDestinations destinations;
    destinations.makeAddBabyScreen = [](std::int64_t type, std::int64_t enterType) {
        return std::make_shared<RecordedAddBabyScreen>(type, enterType);
    };
    destinations.refreshLastSender = [this] { opened.push_back("lastSender"); };
    SignInDestinations::install(std::move(destinations));
    driver = std::make_unique<harness::UiDriver>(window);
}

std::shared_ptr<LoginViewController> LoginTest::showSignIn() {
    auto board = ui::Storyboard::named(kLoginStoryboard);
    EXPECT_TRUE(board.ok());
    auto initial = board.value()->instantiateInitialViewController();
    EXPECT_TRUE(initial.ok());
    nav = std::dynamic_pointer_cast<ui::NavigationController>(initial.value());
    EXPECT_TRUE(nav);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    auto screen = std::dynamic_pointer_cast<LoginViewController>(nav->topViewController());
    EXPECT_TRUE(screen);
    screen->view()->layoutIfNeeded();
    screen->tableView()->layoutIfNeeded();
    return screen;
}

void LoginTest::typeInto(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    ASSERT_TRUE(field);
    if (!field->isFirstResponder()) {
        ASSERT_TRUE(field->becomeFirstResponder());
    }
    ASSERT_TRUE(driver->typeText(text).ok());
}

void LoginTest::tap(const std::shared_ptr<ui::View>& view) {
    auto status = driver->tap(view);
    ASSERT_TRUE(status.ok()) << status.error().message;
}

std::pair<std::string, std::string> LoginTest::waitForAlert() {
    EXPECT_TRUE(runUntil([&] { return driver->visibleAlert() != nullptr; }));
    auto alert = driver->visibleAlert();
    if (!alert) return {};
    return {alert->alertTitle().value_or(""), alert->message().value_or("")};
}

void LoginTest::dismissAlert() {
    ASSERT_TRUE(driver->tapAlertAction("确定").ok());
}

std::vector<std::string> LoginTest::events() const {
    auto analytics = services::ScriptedAnalytics::installed();
    return analytics ? analytics->eventNames() : std::vector<std::string>{};
}

std::optional<std::string> decryptWithTestKey(const std::string& base64) {
    std::vector<unsigned char> bytes(base64.size());
    int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(base64.data()),
                            static_cast<int>(base64.size()));
    if (n < 0) return std::nullopt;
    const std::size_t pad = base64.ends_with("==") ? 2 : base64.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(n) - pad);
    const auto path = std::filesystem::path(VELMOR_KEYS_DIR) / "test-rsa-private.pem";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return std::nullopt;
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!key) return std::nullopt;
    const std::size_t k = static_cast<std::size_t>(EVP_PKEY_get_size(key));
    std::string out;
    bool ok = !bytes.empty() && bytes.size() % k == 0;
    for (std::size_t off = 0; ok && off < bytes.size(); off += k) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        std::vector<unsigned char> plain(k);
        std::size_t len = k;
        ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 &&
             EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
             EVP_PKEY_decrypt(ctx, plain.data(), &len, bytes.data() + off, k) > 0;
        if (ok) out.append(reinterpret_cast<char*>(plain.data()), len);
        EVP_PKEY_CTX_free(ctx);
    }
    EVP_PKEY_free(key);
    if (!ok) return std::nullopt;
    return out;
}
