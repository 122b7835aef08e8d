/*
 * Shuts down both directions of every IPv4 socket this process holds whose local port is the given
 * one, found by walking its open descriptors in /proc/self/fd.
 */
#include "harness/accepted_connections.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>

namespace velka::test {

// httplib's own keep-alive timeout: the connections are ended at stop() anyway.
const int idle_connection_seconds = 5;

void end_connections_to_port(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in local{};
    socklen_t size = sizeof local;
    // A descriptor that is no socket fails getsockname and is passed over.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
        local.sin_family == AF_INET && ntohs(local.sin_port) == port) {
      shutdown(fd, SHUT_RDWR);
    }
  }
}

}  // namespace velka::test
