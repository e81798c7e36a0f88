// The headers of every request, later ones replacing earlier ones of the same name:
// the defaults ("Accept" = "application/json"), the request's own headers, "Auth" =
// the signed-in member's token, and "User-Agent" = device description + "," + the
// data network type's case name. Any thread.
#pragma once

#include <map>
#include <string>

#include "net/HTTPTypes.h"

enum class AuthorizationRequirement { None, Allowed, Required };

using HeaderDictionary = std::map<std::string, std::string>;

// The request layer's header builder: keeps the default headers.
class HeaderBuilder {
public:
    explicit HeaderBuilder(net::HTTPHeaders defaults) : defaults_(std::move(defaults)) {}
    virtual ~HeaderBuilder() = default;

    const net::HTTPHeaders& defaultHeaders() const { return defaults_; }
    virtual net::HTTPHeaders buildHeaders(AuthorizationRequirement requirement,
                                          const HeaderDictionary& headers) const;

private:
    net::HTTPHeaders defaults_;
};

class CustomHeaderBuilder : public HeaderBuilder {
public:
    explicit CustomHeaderBuilder(net::HTTPHeaders defaults) : HeaderBuilder(std::move(defaults)) {}

    // `requirement` is not consulted: the token goes with every request of a member.
    net::HTTPHeaders buildHeaders(AuthorizationRequirement requirement,
                                  const HeaderDictionary& headers) const override;
    virtual std::string userAgent() const;
};
