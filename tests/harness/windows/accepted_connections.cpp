#include "harness/accepted_connections.h"

#include <winsock2.h>
#include <windows.h>
#include <winternl.h>

#include <vector>

namespace velka::test {
namespace {

// The system's list of open handles, of every process; empty when it cannot be had.
std::vector<char> system_handles() {
  constexpr NTSTATUS too_small = static_cast<NTSTATUS>(0xC0000004L);  // INFO_LENGTH_MISMATCH
  std::vector<char> list(256 * 1024);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status =
        NtQuerySystemInformation(SystemHandleInformation, list.data(),
                                 static_cast<ULONG>(list.size()), &needed);
    if (status >= 0) return list;
    if (status != too_small) return {};
    list.resize(list.size() * 2);
  }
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

// The process's own handles, from the system's list, tried as sockets: a socket is a handle.
// Under wine, ending the server's side of a connection does not end a worker's wait on it;
// the client's side ending does, so a client in this process is ended with it.
void shut_down_accepted_connections(int port) {
  const std::vector<char> list = system_handles();
  if (list.empty()) return;
  const auto& handles = *reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(list.data());
  const DWORD this_process = ::GetCurrentProcessId();
  for (ULONG i = 0; i < handles.Count; ++i) {
    const SYSTEM_HANDLE_ENTRY& entry = handles.Handle[i];
    const auto socket = static_cast<SOCKET>(entry.HandleValue);
    if (entry.OwnerPid == this_process && is_connection_of_port(socket, port)) {
      ::shutdown(socket, SD_BOTH);
    }
  }
}

}  // namespace velka::test
