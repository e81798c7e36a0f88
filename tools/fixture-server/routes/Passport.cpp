// Signing in and out, verification codes, passwords and the bound phone number.
#include <algorithm>

#include <openssl/rand.h>

#include "Answers.h"

namespace fixture {
namespace {

// User-perceived length is near enough counted in code points here.
std::size_t codePoints(const std::string& text) {
    // Counts the bytes that start a UTF-8 character by skipping continuation bytes, whose top two
    // bits are 10. Two Chinese characters take six bytes and count as 2.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// Accepts exactly eleven ASCII digits, so a country prefix, a space or a dash makes the number
// malformed. The unsigned char matters, because std::isdigit is undefined for negative values.
bool isPhoneNumber(const std::string& mobile) {
    return mobile.size() == 11 &&
           std::all_of(mobile.begin(), mobile.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The result stays text so that leading zeros survive: the bytes 10, 25 and 7 give "057".
std::string randomDigits(std::size_t count) {
    std::vector<unsigned char> b(count);
    RAND_bytes(b.data(), static_cast<int>(b.size()));
    std::string out;
    for (unsigned char c : b) out += static_cast<char>('0' + c % 10);
    return out;
}

// An unknown number, a missing password and a wrong one share one answer, so the caller cannot
// tell which it was. Success issues a new token.
json login(Call& c) {
    auto m = c.state.memberByMobile(c.param("mobile"));
    // A member who never set a password cannot sign in with one.
    if (!m || (*m)["password"].is_null() || textOf(*m, "password") != c.server.openPassword(c.param("pwd")))
        return refuse("手机号或密码错误");
    return ok(signInRecord(*m, c.state.issueToken(intOf(*m, "id"))));
}

// Three codes can open the door: the one last sent to the number, the member's own fixed code, or
// the sign-up code for a number without a member.
json loginByCode(Call& c) {
    const std::string mobile = c.param("mobile");
    const std::string code = c.param("code");
    const std::string& signUpCode = c.server.settings->signUpCode;
    // As the code route answers it: a malformed number is not a wrong code.
    if (!isPhoneNumber(mobile)) return refuse("请输入正确的手机号码");
    auto m = c.state.memberByMobile(mobile);
    const auto sent = c.state.sentCode(mobile);
    // The check for an empty code keeps a request without one from matching a member whose stored
    // code is empty.
    const bool sentMatches = sent && !code.empty() && *sent == code;
    const bool fixedMatches = m && !code.empty() && textOf(*m, "code") == code;
    const bool signsUp = !m && isPhoneNumber(mobile) && !signUpCode.empty() && code == signUpCode;
    if (!sentMatches && !fixedMatches && !signsUp) return refuse("验证码错误");
    // A sent code is used up by its success, while a fixed code keeps working. A wrong attempt
    // leaves the sent code in place.
    if (sentMatches) c.state.clearSentCode(mobile);
    // A number the server does not know signs up: a new member without a nickname.
    if (!m) m = c.state.member(c.state.addMember(mobile, signUpCode));
    json record = signInRecord(*m, c.state.issueToken(intOf(*m, "id")));
    record["SkipAddBaby"] = intOf(*m, "skip_add_baby");
    return ok(record);
}

json sendMobileCode(Call& c) {
    const std::string mobile = c.param("mobile");
    if (!isPhoneNumber(mobile)) return refuse("请输入正确的手机号码");
    const bool known = c.state.memberByMobile(mobile).has_value();
    // 4: a code for binding a new number, which must not belong to anyone yet.
    if (c.param("type") == "4" && known) return refuse("该手机号码已被绑定");
    const std::string& signUpCode = c.server.settings->signUpCode;
    // With a sign-up code configured, an unknown number is sent that same code, which loginByCode
    // then accepts either way. Known numbers get six random digits.
    const std::string code = !known && !signUpCode.empty() ? signUpCode : randomDigits(6);
    c.state.setSentCode(mobile, code);
    // The hook is optional; the code is stored before it runs.
    if (c.server.settings->codeSent) c.server.settings->codeSent(mobile, code);
    return ok("验证码已发送");
}

json logout(Call& c) {
    // Without the header there is nothing to revoke, and the answer is still ok.
    if (auto token = c.request.header("Auth")) c.state.revokeToken(*token);
    return ok();
}

json accountInfo(Call& c) {
    auto m = c.state.member(c.me());
    if (!m) return refuse("用户不存在", 404);
    // Tells only whether a password is set, as 0 or 1; the password itself stays out of the
    // answer.
    return ok({{"Mobile", textOf(*m, "mobile")}, {"Password", (*m)["password"].is_null() ? 0 : 1}});
}

json setPwd(Call& c) {
    const std::string first = c.server.openPassword(c.param("pwd1"));
    const std::string second = c.server.openPassword(c.param("pwd2"));
    if (first.empty()) return refuse("请输入密码");
    if (first != second) return refuse("两次输入密码不一致");
    // Measured in code points after openPassword, so six Chinese characters pass although they are
    // eighteen bytes.
    if (codePoints(first) < 6) return refuse("不能少于6位");
    if (!c.state.member(c.me())) return refuse("用户不存在", 404);
    c.state.setMemberField(c.me(), "password", first);
    // The member is read again so that the answer carries the stored change. The request's own
    // token is handed back and no new one is issued.
    return ok(signInRecord(*c.state.member(c.me()), c.request.header("Auth").value_or("")));
}

// Takes just the code sent to the new number; a member's fixed code does not count here as it does
// in loginByCode.
json modifyMobile(Call& c) {
    const std::string mobile = c.param("mobile");
    const auto sent = c.state.sentCode(mobile);
    if (!sent || c.param("code").empty() || *sent != c.param("code")) return refuse("验证码错误");
    // A number the caller already owns passes, so binding the same number again succeeds.
    if (auto owner = c.state.memberByMobile(mobile); owner && intOf(*owner, "id") != c.me())
        return refuse("该手机号码已被绑定");
    if (!c.state.member(c.me())) return refuse("用户不存在", 404);
    // Cleared after the last refusal, so a failed attempt leaves the code usable.
    c.state.clearSentCode(mobile);
    c.state.setMemberField(c.me(), "mobile", mobile);
    return ok(signInRecord(*c.state.member(c.me()), c.request.header("Auth").value_or("")));
}

}  // namespace

void addPassportRoutes(RouteTable& t) {
    t["Passport/User/login"] = {login, true};
    t["Passport/User/loginByCode"] = {loginByCode, true};
    t["Passport/User/sendMobileCode"] = {sendMobileCode, true};
    t["Passport/User/logout"] = {logout, true};
    t["Passport/User/setPwd"] = {setPwd};
    t["Passport/User/modifyMobile"] = {modifyMobile};
    t["Passport/Account/accountInfo"] = {accountInfo};
}

}  // namespace fixture
