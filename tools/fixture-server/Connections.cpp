/*
 * Cuts one TCP connection of this process, found by comparing the port pair of each open
 * descriptor listed in /proc/self/fd.
 */
#include "Connections.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace fixture {

// The handler has no socket, so find the one whose peer is the request's remote port.
void dropConnection(int localPort, int remotePort) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2) continue;
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        // Files and pipes fail here and listening sockets fail the next call, so only connected
        // sockets get further.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (local.ss_family != AF_INET || peer.ss_family != AF_INET) continue;
        const auto* l4 = reinterpret_cast<sockaddr_in*>(&local);
        const auto* p4 = reinterpret_cast<sockaddr_in*>(&peer);
        // shutdown ends both directions but keeps the descriptor open, so its owner still has to
        // close it.
        if (ntohs(l4->sin_port) == localPort && ntohs(p4->sin_port) == remotePort) {
            ::shutdown(fd, SHUT_RDWR);
            break;
        }
    }
    ::closedir(dir);
}

}  // namespace fixture
