#include "FixtureServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <sys/socket.h>

#include "FixtureState.h"
#include "Multipart.h"

namespace fixture {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kJSONType = "application/json; charset=utf-8";

std::string md5Hex(const std::string& input) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

std::string percentEncode(const std::string& s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> lookup(const Fields& fields, const std::string& name, bool ignoreCase) {
    for (const auto& [k, v] : fields)
        if (ignoreCase ? iequals(k, name) : k == name) return v;
    return std::nullopt;
}

json envelope(int status, json result) {
    return json{{"Status", status}, {"Result", std::move(result)}};
}

// Counts the connections the server holds: a connection is open from accept
// until its worker has closed it, including while it waits for a free worker.
class CountingPool final : public httplib::TaskQueue {
public:
    CountingPool(int threads, std::atomic<int>& open, std::atomic<int>& peak, std::atomic<int>& accepted)
        : open_(open), peak_(peak), accepted_(accepted) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    ~CountingPool() override { shutdown(); }

    void enqueue(std::function<void()> fn) override {
        const int now = ++open_;
        ++accepted_;
        int peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
        }
        wake_.notify_one();
    }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& w : workers_) w.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                fn = std::move(jobs_.front());
                jobs_.pop_front();
            }
            fn();
            --open_;
        }
    }

    std::atomic<int>& open_;
    std::atomic<int>& peak_;
    std::atomic<int>& accepted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

// Closes the connection of a request before any answer is written: the handler
// has no socket, so find the one whose peer is the request's remote port.
void dropConnection(int localPort, int remotePort) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2) continue;
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (local.ss_family != AF_INET || peer.ss_family != AF_INET) continue;
        const auto* l4 = reinterpret_cast<sockaddr_in*>(&local);
        const auto* p4 = reinterpret_cast<sockaddr_in*>(&peer);
        if (ntohs(l4->sin_port) == localPort && ntohs(p4->sin_port) == remotePort) {
            ::shutdown(fd, SHUT_RDWR);
            break;
        }
    }
    ::closedir(dir);
}

// Opens the password wire form: Base64 of RSAES-PKCS1-v1_5 blocks of "<unix seconds>|<password>".
std::optional<std::string> openPassword(EVP_PKEY* key, const std::string& wire) {
    if (!key || wire.empty() || wire.size() % 4 != 0) return std::nullopt;
    const bool base64 = std::all_of(wire.begin(), wire.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '/' || c == '=';
    });
    if (!base64) return std::nullopt;
    std::vector<unsigned char> bytes(wire.size());
    const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(wire.data()),
                                  static_cast<int>(wire.size()));
    if (n < 0) return std::nullopt;
    const std::size_t pad = wire.ends_with("==") ? 2 : wire.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<std::size_t>(n) - pad);
    const auto k = static_cast<std::size_t>(EVP_PKEY_get_size(key));
    if (k == 0 || bytes.empty() || bytes.size() % k != 0) return std::nullopt;
    std::string plain;
    for (std::size_t off = 0; off < bytes.size(); off += k) {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
        std::vector<unsigned char> block(k);
        std::size_t length = k;
        const bool ok = ctx && EVP_PKEY_decrypt_init(ctx) > 0 &&
                        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
                        EVP_PKEY_decrypt(ctx, block.data(), &length, bytes.data() + off, k) > 0;
        EVP_PKEY_CTX_free(ctx);
        if (!ok) return std::nullopt;
        plain.append(reinterpret_cast<const char*>(block.data()), length);
    }
    const auto bar = plain.find('|');
    if (bar == std::string::npos || bar == 0 ||
        !std::all_of(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(bar),
                     [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return plain.substr(bar + 1);
}

// User-perceived length is near enough counted in code points here.
std::size_t codePoints(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

bool isPhoneNumber(const std::string& mobile) {
    return mobile.size() == 11 &&
           std::all_of(mobile.begin(), mobile.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string randomDigits(std::size_t count) {
    std::vector<unsigned char> b(count);
    RAND_bytes(b.data(), static_cast<int>(b.size()));
    std::string out;
    for (unsigned char c : b) out += static_cast<char>('0' + c % 10);
    return out;
}

struct Route {
    std::map<std::string, json> answers;  // by name; "default" is used unless another is selected
    std::optional<bool> requiresAuth;     // from meta.json; routes ask for a member unless it says no
};

}  // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    return lookup(headers, name, true);
}
std::optional<std::string> RecordedRequest::queryValue(const std::string& name) const {
    return lookup(query, name, false);
}
std::optional<std::string> RecordedRequest::formValue(const std::string& name) const {
    return lookup(form, name, false);
}

struct FixtureServer::Impl {
    ServerSettings settings;
    httplib::Server server;
    std::thread listener;
    int port = 0;
    std::unique_ptr<FixtureState> state;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> passwordKey{nullptr, &EVP_PKEY_free};
    std::map<std::string, Route> routes;
    std::regex routePattern;

    std::atomic<int> open{0}, peak{0}, accepted{0};

    mutable std::mutex mutex;
    std::vector<RecordedRequest> recorded;
    std::map<std::string, std::deque<ScriptedFailure>> failures;
    std::map<std::string, std::string> selected;
    std::map<std::string, RawAnswer> raw;
    std::function<void(const RecordedRequest&)> observer;

    std::mutex stopMutex;
    std::condition_variable stopWake;
    bool stopping = false;

    bool loadFixtures(std::string* error);
    void handle(const httplib::Request& req, httplib::Response& res, std::string body,
                std::optional<std::vector<RecordedPart>> parts = std::nullopt);
    std::optional<ScriptedFailure> takeFailure(const std::string& key);
    // True when the failure took over the answer.
    bool applyFailure(const ScriptedFailure& f, const RecordedRequest& r, httplib::Response& res,
                      const json& normal);
    std::optional<json> checkSignature(const RecordedRequest& r, const std::string& version,
                                       const std::string& route);
    json answerRoute(const std::string& route, const RecordedRequest& r, std::optional<std::int64_t> user);
    json fixtureAnswer(const std::string& route);
    bool loadPasswordKey(std::string* error);
    // The password a "pwd" value carries. A value that is not the wire form is taken
    // as sent: the transport tests post plain forms by hand.
    std::string passwordOf(const std::string& sent) const {
        if (auto opened = openPassword(passwordKey.get(), sent)) return *opened;
        return sent;
    }
    json startAnswer(const RecordedRequest& r, std::optional<std::int64_t> user);
    json accountAnswer(const std::string& route, const RecordedRequest& r, std::int64_t userId);
    json feed(const std::string& route, const RecordedRequest& r, std::optional<std::int64_t> babyId);
    // Fixtures name their own images as "{{base}}/photos/1.jpg", whatever port the server got.
    std::string withBase(std::string text) const {
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + settings.basePath;
        for (std::size_t at = text.find("{{base}}"); at != std::string::npos;
             at = text.find("{{base}}", at)) {
            text.replace(at, 8, base);
            at += base.size();
        }
        return text;
    }
    std::string param(const RecordedRequest& r, const std::string& name) const {
        if (auto v = r.formValue(name)) return *v;
        if (auto v = r.queryValue(name)) return *v;
        for (const auto& p : r.parts)
            if (p.name == name && !p.fileName) return p.data;
        return {};
    }
};

bool FixtureServer::Impl::loadFixtures(std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(settings.fixturesDir, ec)) {
        if (error) *error = "no fixtures folder at " + settings.fixturesDir.string();
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(settings.fixturesDir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        const fs::path rel = fs::relative(it->path(), settings.fixturesDir);
        auto parts = std::vector<std::string>(rel.begin(), rel.end());
        if (parts.size() != 4) continue;  // <Group>/<Controller>/<action>/<answer>.json
        std::ifstream in(it->path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        json value = json::parse(text, nullptr, false);
        if (value.is_discarded()) {
            if (error) *error = "fixture is not JSON: " + rel.string();
            return false;
        }
        const std::string route = parts[0] + "/" + parts[1] + "/" + parts[2];
        const std::string name = it->path().stem().string();
        if (name == "meta") {
            if (value.contains("auth") && value["auth"].is_boolean())
                routes[route].requiresAuth = value["auth"].get<bool>();
        } else {
            routes[route].answers[name] = std::move(value);
        }
    }
    return true;
}

std::optional<ScriptedFailure> FixtureServer::Impl::takeFailure(const std::string& key) {
    std::lock_guard lock(mutex);
    auto it = failures.find(key);
    if (it == failures.end() || it->second.empty()) return std::nullopt;
    ScriptedFailure f = it->second.front();
    if (it->second.front().times > 0 && --it->second.front().times == 0) it->second.pop_front();
    return f;
}

bool FixtureServer::Impl::applyFailure(const ScriptedFailure& f, const RecordedRequest& r,
                                       httplib::Response& res, const json& normal) {
    switch (f.kind) {
        case FailureKind::Delay: {
            std::unique_lock lock(stopMutex);
            stopWake.wait_for(lock, std::chrono::duration<double>(f.delaySeconds), [&] { return stopping; });
            return false;
        }
        case FailureKind::Status:
            res.status = f.status;
            res.set_content(normal.is_null() ? envelope(f.status, "").dump() : normal.dump(), kJSONType);
            return true;
        case FailureKind::HTMLBody:
            res.status = f.status == 500 ? 200 : f.status;
            res.set_content(
                "<html><head><title>网关错误</title></head><body><h1>502 Bad Gateway</h1></body></html>",
                "text/html; charset=utf-8");
            return true;
        case FailureKind::BadJSON:
            res.status = 200;
            res.set_content("{\"Status\":200,\"Result\":{\"Feed\":[", kJSONType);
            return true;
        case FailureKind::DropConnection:
            dropConnection(port, r.remotePort);
            res.status = 500;
            return true;
        case FailureKind::CloseMidAnswer: {
            const std::string full =
                normal.is_null() ? envelope(200, std::string(4096, 'x')).dump() : normal.dump();
            const std::string half = full.substr(0, full.size() / 2);
            res.status = 200;
            res.set_content_provider(full.size() + 1024, kJSONType,
                                     [half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset == 0) sink.write(half.data(), half.size());
                                         return false;  // the connection closes here
                                     });
            return true;
        }
    }
    return false;
}

std::optional<json> FixtureServer::Impl::checkSignature(const RecordedRequest& r, const std::string& version,
                                                        const std::string& route) {
    for (const char* item : {"channel", "appid", "time", "hash", "deviceid"}) {
        if (!r.queryValue(item)) return envelope(403, std::string("缺少签名参数 ") + item);
    }
    if (version != settings.version) return envelope(403, "版本不存在");
    const std::string time = *r.queryValue("time");
    if (time.empty() ||
        !std::all_of(time.begin(), time.end(), [](unsigned char c) { return std::isdigit(c); }))
        return envelope(403, "时间参数错误");
    if (*r.queryValue("channel") != settings.channel || *r.queryValue("appid") != settings.appId)
        return envelope(403, "应用参数错误");
    const std::string expected = md5Hex(settings.signKey + "v" + settings.version + route + settings.appId +
                                        *r.queryValue("deviceid") + settings.channel + time);
    if (*r.queryValue("hash") != expected) return envelope(403, "签名错误");
    return std::nullopt;
}

json FixtureServer::Impl::fixtureAnswer(const std::string& route) {
    auto it = routes.find(route);
    if (it == routes.end()) return nullptr;
    std::string name = "default";
    {
        std::lock_guard lock(mutex);
        if (auto s = selected.find(route); s != selected.end()) name = s->second;
    }
    auto a = it->second.answers.find(name);
    return a == it->second.answers.end() ? json(nullptr) : a->second;
}

json FixtureServer::Impl::feed(const std::string& route, const RecordedRequest& r,
                               std::optional<std::int64_t> babyId) {
    json base = fixtureAnswer(route);
    if (!base.is_object()) base = envelope(200, json::object());
    json& result = base["Result"];
    if (!result.is_object()) result = json::object();
    json rows = json::array();
    for (const auto& share : state->shares()) {
        if (babyId) {
            const auto ids = share.value("BabyIds", std::string());
            const std::string wanted = std::to_string(*babyId);
            bool found = false;
            std::size_t start = 0;
            while (start <= ids.size()) {
                const auto comma = ids.find(',', start);
                if (ids.substr(start, comma - start) == wanted) found = true;
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            if (!found) continue;
        }
        rows.push_back(json{{"Share", share}});
    }
    for (const auto& row : result.value("Feed", json::array())) rows.push_back(row);
    const std::size_t offset = static_cast<std::size_t>(std::max(0L, std::atol(param(r, "offset").c_str())));
    long limit = std::atol(param(r, "limit").c_str());
    if (limit <= 0) limit = 10;
    json page = json::array();
    for (std::size_t i = offset; i < rows.size() && page.size() < static_cast<std::size_t>(limit); ++i)
        page.push_back(rows[i]);
    result["Feed"] = page;
    result["FeedCount"] = rows.size();
    return base;
}

bool FixtureServer::Impl::loadPasswordKey(std::string* error) {
    const bool given = !settings.passwordKeyFile.empty();
    const fs::path file = given ? settings.passwordKeyFile : fs::path(VELMOR_FIXTURE_PASSWORD_KEY);
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) {
        if (!given) return true;  // without the key only plain forms are understood
        if (error) *error = "cannot read the password key " + file.string();
        return false;
    }
    passwordKey.reset(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    if (!passwordKey && given) {
        if (error) *error = "the password key is not a PEM private key: " + file.string();
        return false;
    }
    return true;
}

// The start answer: the fixture's envelopes where it has them, else the device id
// (the one the app sent, or a new one), whether the token is still signed in, and
// the newest version (the server's own unless the fixture names another).
json FixtureServer::Impl::startAnswer(const RecordedRequest& r, std::optional<std::int64_t> user) {
    json answer = fixtureAnswer("Common/Init/start");
    if (!answer.is_object()) answer = envelope(200, json::object());
    json& result = answer["Result"];
    if (!result.is_object()) result = json::object();
    auto given = [&](const char* key) { return result.contains(key) && result[key].is_object(); };
    if (!given("DeviceId")) {
        std::string device = r.queryValue("deviceid").value_or("");
        if (device.empty()) device = "fixture-device-" + randomDigits(12);
        result["DeviceId"] = envelope(200, device);
    }
    if (!given("IsLogin")) result["IsLogin"] = user ? envelope(200, "") : envelope(551, "请登录");
    if (!given("Update")) result["Update"] = envelope(200, json{{"Feature", ""}, {"Url", ""}});
    json& update = result["Update"];
    if (update.value("Status", 0) == 200) {
        if (!update.contains("Result") || !update["Result"].is_object()) update["Result"] = json::object();
        if (!update["Result"].contains("VerCode")) update["Result"]["VerCode"] = settings.version;
    }
    return answer;
}

json FixtureServer::Impl::accountAnswer(const std::string& route, const RecordedRequest& r,
                                        std::int64_t userId) {
    const std::string mobile = param(r, "mobile");
    const std::string token = r.header("Auth").value_or("");
    auto record = [&](const json& m) {
        json rec{{"UserId", m.value("UserId", std::int64_t{0})},
                 {"Auth", token},
                 {"Hx", {{"User", m.value("HxUser", "")}, {"Pwd", m.value("HxPwd", "")}}}};
        if (m.contains("UserNick")) rec["UserNick"] = m["UserNick"];
        return envelope(200, rec);
    };
    if (route == "Passport/User/sendMobileCode") {
        if (!isPhoneNumber(mobile)) return envelope(400, "请输入正确的手机号码");
        // 4: a code for binding a new number, which must not belong to anyone yet.
        if (param(r, "type") == "4" && state->memberByMobile(mobile))
            return envelope(400, "该手机号码已被绑定");
        state->setSentCode(mobile, randomDigits(6));
        return envelope(200, "验证码已发送");
    }
    auto m = state->member(userId);
    if (!m) return envelope(404, "用户不存在");
    if (route == "Passport/Account/accountInfo") {
        return envelope(200,
                        json{{"Mobile", m->value("Mobile", "")}, {"Password", m->contains("Pwd") ? 1 : 0}});
    }
    if (route == "Passport/User/setPwd") {
        const std::string first = passwordOf(param(r, "pwd1"));
        const std::string second = passwordOf(param(r, "pwd2"));
        if (first.empty()) return envelope(400, "请输入密码");
        if (first != second) return envelope(400, "两次输入密码不一致");
        if (codePoints(first) < 6) return envelope(400, "不能少于6位");
        state->updateMember(userId, [&](json& member) { member["Pwd"] = first; });
        return record(*state->member(userId));
    }
    // Passport/User/modifyMobile
    const auto sent = state->sentCode(mobile);
    if (!sent || param(r, "code").empty() || *sent != param(r, "code")) return envelope(400, "验证码错误");
    if (auto owner = state->memberByMobile(mobile);
        owner && owner->value("UserId", std::int64_t{0}) != userId)
        return envelope(400, "该手机号码已被绑定");
    state->clearSentCode(mobile);
    state->updateMember(userId, [&](json& member) {
        member["Mobile"] = mobile;
        if (member.contains("Info") && member["Info"].is_object()) member["Info"]["Mobile"] = mobile;
    });
    return record(*state->member(userId));
}

json FixtureServer::Impl::answerRoute(const std::string& route, const RecordedRequest& r,
                                      std::optional<std::int64_t> user) {
    const std::int64_t userId = user.value_or(0);
    auto memberAnswer = [&](const json& m, const std::string& token) {
        json record{{"UserId", m.value("UserId", std::int64_t{0})},
                    {"Auth", token},
                    {"Hx", {{"User", m.value("HxUser", "")}, {"Pwd", m.value("HxPwd", "")}}}};
        // A member who signed up has no nickname until the profile form sets one.
        if (m.contains("UserNick")) record["UserNick"] = m["UserNick"];
        return envelope(200, record);
    };
    if (route == "Passport/User/login") {
        auto m = state->memberByMobile(param(r, "mobile"));
        // A member who never set a password cannot sign in with one.
        if (!m || !m->contains("Pwd") || m->value("Pwd", "") != passwordOf(param(r, "pwd")))
            return envelope(400, "手机号或密码错误");
        return memberAnswer(*m, state->issueToken(m->value("UserId", std::int64_t{0})));
    }
    if (route == "Passport/User/loginByCode") {
        const std::string mobile = param(r, "mobile");
        const std::string code = param(r, "code");
        auto m = state->memberByMobile(mobile);
        const auto sent = state->sentCode(mobile);
        const bool sentMatches = sent && !code.empty() && *sent == code;
        const bool fixedMatches = m && !code.empty() && m->value("Code", "") == code;
        if (!sentMatches && !fixedMatches) return envelope(400, "验证码错误");
        if (sentMatches) state->clearSentCode(mobile);
        if (!m) {
            // A number the server does not know signs up: a new member without a nickname.
            const std::int64_t id = state->addMember(json{{"Mobile", mobile}});
            state->updateMember(id, [id](json& member) {
                member["HxUser"] = "hx" + std::to_string(id);
                member["HxPwd"] = "hx-" + randomDigits(8);
            });
            m = state->member(id);
        }
        json answer = memberAnswer(*m, state->issueToken(m->value("UserId", std::int64_t{0})));
        answer["Result"]["SkipAddBaby"] = m->value("SkipAddBaby", 0);
        return answer;
    }
    if (route == "Passport/User/sendMobileCode" || route == "Passport/User/setPwd" ||
        route == "Passport/User/modifyMobile" || route == "Passport/Account/accountInfo") {
        // A fixture folder of its own answers as written; the state answers otherwise.
        json fixed = fixtureAnswer(route);
        if (!fixed.is_null()) return fixed;
        return accountAnswer(route, r, userId);
    }
    if (route == "Common/Init/start") return startAnswer(r, user);
    if (route == "Passport/User/logout") {
        if (auto token = r.header("Auth")) state->revokeToken(*token);
        return envelope(200, "");
    }
    if (route == "Center/User/getUserInfo") {
        auto m = state->member(userId);
        if (m && !m->contains("Info")) {
            // A member who signed up here: what is known of them so far.
            json info{{"UserId", userId}, {"Mobile", m->value("Mobile", "")}};
            if (m->contains("UserNick")) info["UserNick"] = m->value("UserNick", "");
            return envelope(200, info);
        }
        return m ? envelope(200, m->value("Info", json::object())) : envelope(404, "用户不存在");
    }
    if (route == "Center/Feed/getFamilyFeed") return feed(route, r, std::nullopt);
    if (route == "Center/Feed/getBabyFeed") return feed(route, r, std::atoll(param(r, "babyid").c_str()));
    if (route == "Center/Share/addShare" || route == "Center/Share/addShares" ||
        route == "Center/Share/editShare") {
        json share = json::object();
        for (const auto& [k, v] : r.form) share[k] = v;
        share["Content"] = param(r, "content");
        share["UserId"] = userId;
        if (auto m = state->member(userId)) share["UserNick"] = m->value("UserNick", "");
        share["BabyIds"] = param(r, "babyid").empty() ? param(r, "babyids") : param(r, "babyid");
        share["CreateTime"] = static_cast<std::int64_t>(std::time(nullptr));
        share["LikeNum"] = 0;
        share["CommentNum"] = 0;
        const std::int64_t id = state->addShare(share);
        return envelope(200, json{{"ShareId", id},
                                  {"Rank", 1},
                                  {"HappinessNum", 1},
                                  {"FeedCount", state->shares().size()},
                                  {"Height", ""},
                                  {"Weight", ""}});
    }
    if (route == "Center/Share/uploadPhoto" || route == "Center/User/uploadAvatar" ||
        route == "Center/User/uploadCover" || route == "Center/Baby/uploadAvatar" ||
        route == "Center/Baby/uploadCover") {
        const RecordedPart* file = nullptr;
        for (const auto& p : r.parts)
            if (p.fileName) file = &p;
        if (!file || file->data.empty()) return envelope(400, "没有收到图片");
        const std::int64_t id = state->addPhoto(userId, file->data);
        const std::string url = "http://127.0.0.1:" + std::to_string(port) + settings.basePath + "/photos/" +
                                std::to_string(id) + ".jpg";
        return envelope(200, json{{"Id", id}, {"Url", url}});
    }
    if (route == "Common/Favorite/add" || route == "Common/Favorite/remove") {
        const int count =
            state->setLike(userId, param(r, "type"), param(r, "itemid"), route.ends_with("add"));
        return envelope(200, json{{"Num", count}});
    }
    if (route == "Common/Comment/post") {
        if (param(r, "content").empty()) return envelope(400, "评论内容不能为空");
        json c{{"UserId", userId},
               {"Type", param(r, "type")},
               {"ItemId", param(r, "itemid")},
               {"ReplyId", param(r, "replyid")},
               {"Content", param(r, "content")},
               {"CreateTime", static_cast<std::int64_t>(std::time(nullptr))}};
        if (auto m = state->member(userId)) c["UserNick"] = m->value("UserNick", "");
        c["CommentId"] = state->addComment(c);
        return envelope(200, c);
    }
    if (route == "Common/Comment/remove") {
        return state->removeComment(std::atoll(param(r, "commentid").c_str()), userId)
                   ? envelope(200, "")
                   : envelope(400, "评论不存在");
    }
    json answer = fixtureAnswer(route);
    return answer.is_null() ? envelope(404, "接口不存在") : answer;
}

void FixtureServer::Impl::handle(const httplib::Request& req, httplib::Response& res, std::string body,
                                 std::optional<std::vector<RecordedPart>> parts) {
    RecordedRequest r;
    r.method = req.method;
    const auto q = req.target.find('?');
    r.path = req.target.substr(0, q);
    if (q != std::string::npos) r.query = parseForm(std::string_view(req.target).substr(q + 1), false);
    for (const auto& [k, v] : req.headers)
        if (k != "REMOTE_ADDR" && k != "REMOTE_PORT" && k != "LOCAL_ADDR" && k != "LOCAL_PORT")
            r.headers.emplace_back(k, v);
    const std::string contentType = req.get_header_value("Content-Type");
    if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) r.form = parseForm(body, true);
    if (parts) {
        r.parts = std::move(*parts);
    } else if (contentType.rfind("multipart/form-data", 0) == 0) {
        if (auto parsed = parseMultipart(body, contentType)) r.parts = std::move(*parsed);
    }
    r.body = std::move(body);
    r.remotePort = req.remote_port;

    static const std::regex photoPattern("/photos/([0-9]+)\\.jpg");
    std::smatch m;
    const std::string path = r.path;
    const std::string prefix = settings.basePath;
    std::string version, route;
    if (path.rfind(prefix, 0) == 0) {
        const std::string rest = path.substr(prefix.size());
        if (std::regex_match(rest, m, routePattern)) {
            version = m[1];
            route = m[2];
        }
    }
    r.route = route;
    std::function<void(const RecordedRequest&)> observe;
    {
        std::lock_guard lock(mutex);
        recorded.push_back(r);
        observe = observer;
    }
    if (observe) observe(r);

    std::optional<ScriptedFailure> failure = route.empty() ? std::nullopt : takeFailure(route);
    if (!failure) failure = takeFailure(route.empty() ? path : route);
    if (!failure) failure = takeFailure("*");
    if (failure && failure->kind == FailureKind::Delay) {
        applyFailure(*failure, r, res, nullptr);
        failure.reset();
    }

    if (route.empty()) {
        std::optional<RawAnswer> rawAnswer;
        {
            std::lock_guard lock(mutex);
            if (auto it = raw.find(path); it != raw.end()) rawAnswer = it->second;
        }
        if (failure && applyFailure(*failure, r, res, nullptr)) return;
        if (rawAnswer) {
            res.status = rawAnswer->status;
            for (const auto& [k, v] : rawAnswer->headers) res.set_header(k, v);
            res.set_content(rawAnswer->body, rawAnswer->contentType);
            return;
        }
        const std::string rest = path.substr(std::min(path.size(), prefix.size()));
        if (path.rfind(prefix, 0) == 0 && std::regex_match(rest, m, photoPattern)) {
            if (auto bytes = state->photo(std::atoll(m[1].str().c_str()))) {
                res.set_content(*bytes, "image/jpeg");
                return;
            }
            const fs::path file = settings.fixturesDir / "photos" / (m[1].str() + ".jpg");
            std::ifstream in(file, std::ios::binary);
            if (in) {
                res.set_content(
                    std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
                    "image/jpeg");
                return;
            }
        }
        res.status = 404;
        res.set_content(envelope(404, "接口不存在").dump(), kJSONType);
        return;
    }

    if (auto refused = checkSignature(r, version, route)) {
        res.status = 403;
        res.set_content(refused->dump(), kJSONType);
        return;
    }
    std::optional<std::int64_t> user;
    if (auto token = r.header("Auth")) user = state->userForToken(*token);
    static const std::set<std::string> kOpenRoutes = {"Passport/User/login", "Passport/User/loginByCode",
                                                      "Passport/User/sendMobileCode", "Passport/User/logout",
                                                      "Common/Init/start"};
    bool needsAuth = !kOpenRoutes.contains(route);
    if (auto it = routes.find(route); it != routes.end() && it->second.requiresAuth)
        needsAuth = *it->second.requiresAuth;
    if (needsAuth && !user) {
        res.set_content(envelope(551, "登录已失效，请重新登录").dump(), kJSONType);
        return;
    }
    json answer = answerRoute(route, r, user);
    if (failure && applyFailure(*failure, r, res, answer)) return;
    res.status = 200;
    res.set_content(withBase(answer.dump()), kJSONType);
}

std::unique_ptr<FixtureServer> FixtureServer::start(ServerSettings settings, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->settings = std::move(settings);
    impl->routePattern = std::regex("/v([^/]+)/([A-Za-z0-9_]+/[A-Za-z0-9_]+/[A-Za-z0-9_]+)");
    if (!impl->loadFixtures(error)) return nullptr;
    if (!impl->loadPasswordKey(error)) return nullptr;
    json members = json::array();
    {
        std::ifstream in(impl->settings.fixturesDir / "members.json", std::ios::binary);
        if (in) {
            members = json::parse(in, nullptr, false);
            if (members.is_discarded()) {
                if (error) *error = "members.json is not JSON";
                return nullptr;
            }
        }
    }
    impl->state = FixtureState::open(impl->settings.stateFile, std::move(members), error);
    if (!impl->state) return nullptr;

    Impl* raw = impl.get();
    impl->server.new_task_queue = [raw] {
        return new CountingPool(std::max(1, raw->settings.workerThreads), raw->open, raw->peak,
                                raw->accepted);
    };
    // Headers and body go out in separate writes: without this each answer waits for a delayed ACK.
    impl->server.set_tcp_nodelay(true);
    impl->server.set_keep_alive_max_count(100000);
    impl->server.set_keep_alive_timeout(5);  // also bounds how long stop() waits for idle clients
    impl->server.set_payload_max_length(std::size_t{64} * 1024 * 1024);
    auto get = [raw](const httplib::Request& req, httplib::Response& res) {
        raw->handle(req, res, req.body);
    };
    auto post = [raw](const httplib::Request& req, httplib::Response& res,
                      const httplib::ContentReader& reader) {
        std::string body;
        if (req.is_multipart_form_data()) {
            // The library hands multipart bodies over part by part, in the order sent.
            std::vector<RecordedPart> parts;
            reader(
                [&](const httplib::MultipartFormData& header) {
                    RecordedPart part;
                    part.name = header.name;
                    if (!header.filename.empty()) part.fileName = header.filename;
                    if (!header.content_type.empty()) part.contentType = header.content_type;
                    parts.push_back(std::move(part));
                    return true;
                },
                [&](const char* data, std::size_t n) {
                    if (!parts.empty()) parts.back().data.append(data, n);
                    return true;
                });
            raw->handle(req, res, {}, std::move(parts));
            return;
        }
        reader([&](const char* data, std::size_t n) {
            body.append(data, n);
            return true;
        });
        raw->handle(req, res, std::move(body));
    };
    impl->server.Get(".*", get);
    impl->server.Post(".*", post);
    impl->server.Put(".*", post);
    impl->server.Delete(".*", get);

    int port = 0;
    if (impl->settings.port == 0) {
        port = impl->server.bind_to_any_port("127.0.0.1");
    } else {
        port = impl->server.bind_to_port("127.0.0.1", impl->settings.port) ? impl->settings.port : -1;
    }
    if (port <= 0) {
        if (error) *error = "cannot bind 127.0.0.1:" + std::to_string(impl->settings.port);
        return nullptr;
    }
    impl->port = port;
    auto listenEnded = std::make_shared<std::atomic<bool>>(false);
    impl->listener = std::thread([raw, listenEnded] {
        raw->server.listen_after_bind();
        listenEnded->store(true);
    });
    // Answer only once listening, so that a test's first request is not refused.
    while (!impl->server.is_running() && !listenEnded->load()) std::this_thread::yield();
    if (!impl->server.is_running()) {
        impl->listener.join();
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port);
        return nullptr;
    }
    return std::unique_ptr<FixtureServer>(new FixtureServer(std::move(impl)));
}

FixtureServer::FixtureServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FixtureServer::~FixtureServer() {
    stop();
}

void FixtureServer::stop() {
    {
        std::lock_guard lock(impl_->stopMutex);
        impl_->stopping = true;
    }
    impl_->stopWake.notify_all();
    impl_->server.stop();
    if (impl_->listener.joinable()) impl_->listener.join();
}

std::uint16_t FixtureServer::port() const {
    return static_cast<std::uint16_t>(impl_->port);
}
std::string FixtureServer::baseURL() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + impl_->settings.basePath;
}
const ServerSettings& FixtureServer::settings() const {
    return impl_->settings;
}

std::string FixtureServer::hashFor(const std::string& route, const std::string& time,
                                   const std::string& deviceId) const {
    const auto& s = impl_->settings;
    return md5Hex(s.signKey + "v" + s.version + route + s.appId + deviceId + s.channel + time);
}

std::string FixtureServer::signedURL(const std::string& route, std::int64_t unixTime,
                                     const std::string& deviceId) const {
    const auto& s = impl_->settings;
    const std::string time = std::to_string(unixTime);
    return baseURL() + "/v" + s.version + "/" + route + "?channel=" + percentEncode(s.channel) +
           "&appid=" + percentEncode(s.appId) + "&time=" + time + "&hash=" + hashFor(route, time, deviceId) +
           "&deviceid=" + percentEncode(deviceId);
}

std::vector<RecordedRequest> FixtureServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded;
}

std::vector<RecordedRequest> FixtureServer::requestsFor(const std::string& route) const {
    std::vector<RecordedRequest> out;
    std::lock_guard lock(impl_->mutex);
    for (const auto& r : impl_->recorded)
        if (r.route == route || r.path == route) out.push_back(r);
    return out;
}

std::size_t FixtureServer::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->recorded.size();
}

void FixtureServer::clearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->recorded.clear();
}

void FixtureServer::scriptFailure(const std::string& route, ScriptedFailure failure) {
    std::lock_guard lock(impl_->mutex);
    impl_->failures[route].push_back(failure);
}

void FixtureServer::clearFailures() {
    std::lock_guard lock(impl_->mutex);
    impl_->failures.clear();
}

void FixtureServer::selectAnswer(const std::string& route, const std::string& answerName) {
    std::lock_guard lock(impl_->mutex);
    impl_->selected[route] = answerName;
}

void FixtureServer::setRawAnswer(const std::string& path, RawAnswer answer) {
    std::lock_guard lock(impl_->mutex);
    impl_->raw[path] = std::move(answer);
}

std::string FixtureServer::signInForTesting(std::int64_t userId) {
    return impl_->state->issueToken(userId);
}

std::optional<std::string> FixtureServer::sentCodeForTesting(const std::string& mobile) const {
    return impl_->state->sentCode(mobile);
}

std::optional<nlohmann::json> FixtureServer::memberForTesting(const std::string& mobile) const {
    return impl_->state->memberByMobile(mobile);
}

std::vector<nlohmann::json> FixtureServer::sharesForTesting() const {
    return impl_->state->shares();
}

std::optional<std::string> FixtureServer::photoForTesting(std::int64_t id) const {
    return impl_->state->photo(id);
}

void FixtureServer::setRequestObserverForTesting(std::function<void(const RecordedRequest&)> observer) {
    std::lock_guard lock(impl_->mutex);
    impl_->observer = std::move(observer);
}

int FixtureServer::openConnections() const {
    return impl_->open.load();
}
int FixtureServer::peakOpenConnections() const {
    return impl_->peak.load();
}
int FixtureServer::acceptedConnections() const {
    return impl_->accepted.load();
}
void FixtureServer::resetConnectionCounts() {
    impl_->peak.store(impl_->open.load());
    impl_->accepted.store(0);
}

}  // namespace fixture
