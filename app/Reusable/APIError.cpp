/*
 * Turns what is left of a failed exchange into an APIError, picks the text shown for it and lets
 * the server's status act on the session. The hinge is errorModel, filled when the body parses:
 * without it the text comes from the caller's noAnswer and the session stays untouched.
 */
#include "Reusable/APIError.h"

#include "Reusable/AppSession.h"
#include "Reusable/AppShellHooks.h"
#include "Reusable/NSData+Velmor.h"
#include "foundation/RunLoop.h"

APIError APIError::make(std::optional<net::Request> request, std::optional<net::HTTPResponse> response,
                        std::optional<std::string> data, std::optional<fnd::Error> error) {
    APIError e{std::move(request), std::move(response), std::move(data), std::move(error), std::nullopt};
    if (e.data) {
        if (auto body = parseToAnyObject(*e.data); body.ok()) e.errorModel = AppError::from(body.value());
    }
    return e;
}

std::string memberMessage(const AppError& error) {
    // npos covers the empty string too, so "" and " \n" both end in the fallback.
    const bool blank = error.msg.find_first_not_of(" \t\r\n") == std::string::npos;
    return blank ? std::string(kNoNetworkFallbackMessage) : error.msg;
}

std::string memberMessage(const APIError& error, std::string_view noAnswer) {
    if (error.errorModel) return memberMessage(*error.errorModel);
    return noAnswer.empty() ? std::string(kNoNetworkFallbackMessage) : std::string(noAnswer);
}

void applyStatusEffects(const APIError& error) {
    VELMOR_ASSERT_MAIN_THREAD();
    if (!error.errorModel) return;
    const std::int64_t status = error.errorModel->status;
    if (status == 551 || status == 552) {
        // The answer speaks of the token the request carried. One sent before the member
        // signed in (or under an earlier member) must not sign out who is signed in now.
        if (error.request) {
            auto user = AppSession::sharedInstance().user();
            const auto current = user ? user->auth : std::nullopt;
            // With nobody signed in, current is empty, so a late 551 for a request that carried a
            // token returns here.
            if (error.request->headers.value("Auth") != current) return;
        }
        AppSession::sharedInstance().userLogout();
    } else if (status == 553) {
        AppShellHooks::current().showProfileCompletion();
    }
}
