#include "harness/accepted_connections.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdint>

namespace velka::test {
namespace {

// A process's handle values are multiples of four, handed out from the bottom of its handle
// table, so its open handles lie below the first long run of unused values. The system's
// handle list (NtQuerySystemInformation) is not used: wine 8's server crashes while listing
// a process whose handle table is empty, as a starting program's is, and every program of
// the prefix is left hanging.
constexpr std::uintptr_t handle_step = 4;
constexpr int unused_values_past_the_end = 1024;

bool is_open(HANDLE handle) {
  DWORD flags = 0;
  return ::GetHandleInformation(handle, &flags) != 0;
}

// A client socket of this process, connected to `port`.
bool is_client_of_port(SOCKET socket, int port) {
  sockaddr_in peer{};
  int size = sizeof peer;
  return ::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
         peer.sin_family == AF_INET && ntohs(peer.sin_port) == port;
}

}  // namespace

// httplib's own keep-alive timeout: the connections are ended at stop() anyway.
const int idle_connection_seconds = 5;

// The process's own handles, tried as sockets: a socket is a handle. The clients' sides are
// ended, which a worker waiting on an idle connection sees at once; it then closes its side
// itself. The server's sides are left to their workers: under wine, ending one does not end
// the worker's wait on it, and ending it from here while the worker waits on it is where
// wine's server now and then crashed.
void end_connections_to_port(int port) {
  int unused_in_a_row = 0;
  for (std::uintptr_t value = handle_step; unused_in_a_row < unused_values_past_the_end;
       value += handle_step) {
    if (!is_open(reinterpret_cast<HANDLE>(value))) {
      ++unused_in_a_row;
      continue;
    }
    unused_in_a_row = 0;
    const auto socket = static_cast<SOCKET>(value);
    if (is_client_of_port(socket, port)) ::shutdown(socket, SD_BOTH);
  }
}

}  // namespace velka::test
