// The server's HTTP front: httplib's server, except that a request target may hold more
// than one "?". The query is everything after the first one, further "?" included (RFC
// 3986), and the app's about address relies on that ("...?ver=v1.2.3?ZIDIZUDEVO=1"); the
// installed httplib refuses such a request line with 400. The extra marks are escaped as
// "%3F" while the request line is read, so the query's values decode to what was sent.
#pragma once

#include <cstddef>
#include <string>

#include <httplib.h>

namespace fixture {

class LenientServer final : public httplib::Server {
private:
    bool process_and_close_socket(socket_t sock) override;
};

// Escapes every "?" after the first within a request line's target. Fed the bytes of one
// request at a time, in pieces of any size; reset() before the next request.
class TargetEscaper {
public:
    void reset() { state_ = State::Method, marks_ = 0; }
    // Whether the request line is still being read (bytes must then be fed one by one,
    // so that nothing of the next request is read as this one's).
    bool inRequestLine() const { return state_ != State::Rest; }
    void feed(const char* data, std::size_t size, std::string& out);

private:
    enum class State { Method, Target, Rest };
    State state_ = State::Method;
    int marks_ = 0;
};

}  // namespace fixture
