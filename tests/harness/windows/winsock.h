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

}  // namespace velka::test
