/*
 * Runs one connection's requests through httplib while rewriting their request lines as the bytes
 * arrive. process_and_close_socket waits for a request, resets the stream's escaper with
 * startRequest and calls process_request, whose reads pull bytes from the socket into raw_,
 * through TargetEscaper into out_ and on to the caller. Both buffers outlive a request, so the
 * reset has to come before the first read of the next one.
 */
#include "LenientServer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fixture {

// "GET /a?b?c HTTP/1.1" leaves as "GET /a?b%3Fc HTTP/1.1": the first space ends the method, marks_
// is 0 at the first "?" and 1 at the second, and the next space ends the target. state_ and marks_
// outlive the call, so a line split over several calls comes out the same.
void TargetEscaper::feed(const char* data, std::size_t size, std::string& out) {
    std::size_t i = 0;
    for (; i < size && state_ != State::Rest; ++i) {
        const char c = data[i];
        if (state_ == State::Method) {
            if (c == ' ') state_ = State::Target;
            out.push_back(c);
        } else if (c == '?') {
            out.append(marks_++ == 0 ? "?" : "%3F");
        } else {
            // A line end closes the target too, for a request line without a version.
            if (c == ' ' || c == '\r' || c == '\n') state_ = State::Rest;
            out.push_back(c);
        }
    }
    out.append(data + i, size - i);
}

namespace {

bool waitFor(int sock, short events, time_t sec, time_t usec) {
    pollfd p{sock, events, 0};
    // 5 s and 500000 µs make 5500 ms; under 1000 µs alone makes 0, which polls without waiting.
    const auto ms = static_cast<int>(sec * 1000 + usec / 1000);
    int rc;
    do {
        rc = ::poll(&p, 1, ms);
    } while (rc < 0 && errno == EINTR);
    // A hang-up or socket error also counts as ready, and the recv or send that follows reports
    // it.
    return rc > 0;
}

void addressOf(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int rc = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                        : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    // ip and port keep the caller's values when the lookup fails or the address is not IPv4.
    if (rc != 0 || addr.ss_family != AF_INET) return;
    const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(in->sin_port);
}

// httplib's socket stream with the request line's target escaped on the way in. What was
// received is kept raw until it is read, so that a request sent right behind another is
// escaped as a request of its own; reads come from a buffer, since the request reader asks
// for a byte at a time.
class EscapingStream final : public httplib::Stream {
public:
    EscapingStream(int sock, time_t readSec, time_t readUsec, time_t writeSec, time_t writeUsec)
        : sock_(sock), readSec_(readSec), readUsec_(readUsec), writeSec_(writeSec), writeUsec_(writeUsec) {}

    void startRequest() { escaper_.reset(); }
    bool hasBuffered() const { return outOffset_ < out_.size() || rawOffset_ < raw_.size(); }

    bool is_readable() const override { return hasBuffered() || waitFor(sock_, POLLIN, readSec_, readUsec_); }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeSec_, writeUsec_); }

    ssize_t read(char* ptr, size_t size) override {
        while (outOffset_ == out_.size()) {
            if (rawOffset_ == raw_.size()) {
                if (!waitFor(sock_, POLLIN, readSec_, readUsec_)) return -1;
                raw_.resize(16 * 1024);
                ssize_t n;
                do {
                    n = ::recv(sock_, raw_.data(), raw_.size(), 0);
                } while (n < 0 && errno == EINTR);
                raw_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
                rawOffset_ = 0;
                // 0 passes on the peer's close and a negative value an error; raw_ is empty by
                // then, so hasBuffered stays false.
                if (n <= 0) return n;
            }
            out_.clear();
            outOffset_ = 0;
            // One byte at a time until the target ends, then no more than the caller asked for, so
            // the start of a following request stays in raw_. The minimum of 1 keeps the loop
            // advancing when size is 0.
            const std::size_t take = escaper_.inRequestLine()
                                         ? 1
                                         : std::min(std::max<std::size_t>(size, 1), raw_.size() - rawOffset_);
            escaper_.feed(raw_.data() + rawOffset_, take, out_);
            rawOffset_ += take;
        }
        // An escaped mark puts three bytes in out_, so a caller reading single bytes is served
        // three times before feed runs again.
        const std::size_t taken = std::min(size, out_.size() - outOffset_);
        std::copy_n(out_.data() + outOffset_, taken, ptr);
        outOffset_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do {
            // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising
            // SIGPIPE, which by default ends the process. The count returned may be less than
            // size.
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock_, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(sock_, false, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    int sock_;
    time_t readSec_, readUsec_, writeSec_, writeUsec_;
    TargetEscaper escaper_;
    std::string raw_, out_;
    std::size_t rawOffset_ = 0, outOffset_ = 0;
};

}  // namespace

// As httplib's own connection loop: requests while the connection is kept alive and the
// server runs, then the socket closed.
bool LenientServer::process_and_close_socket(socket_t sock) {
    EscapingStream stream(sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_,
                          write_timeout_usec_);
    bool ok = false;
    for (std::size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
        // Wait for the next request in short slices, so that a stopping server is noticed.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        // The next request may already lie in the stream's buffers, where polling the socket would
        // not show it.
        bool readable = stream.hasBuffered();
        while (!readable && svr_sock_ != INVALID_SOCKET && std::chrono::steady_clock::now() < until)
            readable = waitFor(sock, POLLIN, 0, 10000);
        if (!readable) break;
        stream.startRequest();
        bool closed = false;
        // left == 1 tells httplib that the connection closes after this request.
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace fixture
