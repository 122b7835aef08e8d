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

using SocketAddressOf = int(WSAAPI*)(SOCKET, sockaddr*, int*);

bool has_port(SOCKET socket, SocketAddressOf address_of, int port) {
  sockaddr_in address{};
  int size = sizeof address;
  return address_of(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
         address.sin_family == AF_INET && ntohs(address.sin_port) == port;
}

// A socket this process accepted on `port`, or one of its own clients' sockets to it.
bool is_connection_of_port(SOCKET socket, int port) {
  return has_port(socket, ::getsockname, port) || has_port(socket, ::getpeername, port);
}

}  // namespace

// httplib's own keep-alive timeout: the connections are ended at stop() anyway.
const int idle_connection_seconds = 5;

// The process's own handles, tried as sockets: a socket is a handle. Under wine, ending the
// server's side of a connection does not end a worker's wait on it; the client's side ending
// does, so a client in this process is ended with it.
void shut_down_accepted_connections(int port) {
  int unused_in_a_row = 0;
  for (std::uintptr_t value = handle_step; unused_in_a_row < unused_values_past_the_end;
       value += handle_step) {
    if (!is_open(reinterpret_cast<HANDLE>(value))) {
      ++unused_in_a_row;
      continue;
    }
    unused_in_a_row = 0;
    const auto socket = static_cast<SOCKET>(value);
    if (is_connection_of_port(socket, port)) ::shutdown(socket, SD_BOTH);
  }
}

}  // namespace velka::test
