#pragma once

#include <winsock2.h>

namespace velka::test {

// Starts Windows sockets once for the test program; they stay up until it ends.
inline void start_winsock() {
  struct Winsock {
    Winsock() {
      WSADATA data;
      ::WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { ::WSACleanup(); }
  };
  static const Winsock winsock;
}

// A TCP socket bound to a loopback port the system chose, and that port; the socket is
// INVALID_SOCKET when it cannot be made and bound.
struct LoopbackSocket {
  SOCKET socket = INVALID_SOCKET;
  int port = 0;
};

inline LoopbackSocket bind_loopback_socket() {
  start_winsock();
  const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (fd == INVALID_SOCKET || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (fd != INVALID_SOCKET) ::closesocket(fd);
    return {};
  }
  return {fd, ntohs(address.sin_port)};
}

}  // namespace velka::test
