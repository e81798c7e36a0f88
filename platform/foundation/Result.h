// Errors as values: every fallible platform call returns a Result<T>.
// No exception crosses a module boundary; VELMOR_TRY propagates a failure.
#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace fnd {

// A failure with a domain ("db", "net", "NSURLErrorDomain", ...), a code in
// that domain's numbering, a readable message and optional structured detail.
struct Error {
    std::string domain;
    std::int64_t code = 0;
    std::string message;
    nlohmann::json userInfo;

    // Prefixes the message with what the caller was doing, keeping domain and code.
    [[nodiscard]] Error withContext(std::string_view context) const {
        Error e = *this;
        e.message = std::string(context) + ": " + message;
        return e;
    }
};

inline bool operator==(const Error& a, const Error& b) {
    return a.domain == b.domain && a.code == b.code;
}

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}      // NOLINT(google-explicit-constructor)
    Result(Error error) : state_(std::move(error)) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const {
        assert(!ok());
        return std::get<1>(state_);
    }
    Error&& takeError() {
        assert(!ok());
        return std::get<1>(std::move(state_));
    }

    T valueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT(google-explicit-constructor)

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const {
        assert(failed_);
        return error_;
    }
    Error&& takeError() {
        assert(failed_);
        return std::move(error_);
    }

private:
    Error error_;
    bool failed_ = false;
};

using Status = Result<void>;

inline Error makeError(std::string domain, std::int64_t code, std::string message) {
    return Error{std::move(domain), code, std::move(message), {}};
}

}  // namespace fnd

#define VELMOR_CONCAT_INNER(a, b) a##b
#define VELMOR_CONCAT(a, b) VELMOR_CONCAT_INNER(a, b)

// VELMOR_TRY(expr): returns the failure of a Result<void> expression.
#define VELMOR_TRY(expr)                                                     \
    do {                                                                     \
        auto&& velmor_try_result_ = (expr);                                  \
        if (!velmor_try_result_.ok()) return velmor_try_result_.takeError(); \
    } while (false)

// VELMOR_TRY_ASSIGN(lhs, expr): assigns the value of a Result<T> or returns its failure.
#define VELMOR_TRY_ASSIGN(lhs, expr) VELMOR_TRY_ASSIGN_IMPL(VELMOR_CONCAT(velmor_try_, __LINE__), lhs, expr)
// `tmp` names a variable and `lhs` may be a declaration, so neither can be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define VELMOR_TRY_ASSIGN_IMPL(tmp, lhs, expr) \
    auto tmp = (expr);                         \
    if (!tmp.ok()) return tmp.takeError();     \
    lhs = std::move(tmp).value()
// NOLINTEND(bugprone-macro-parentheses)
