#include "harness/loopback_listener.h"

#include <winsock2.h>

#include <atomic>
#include <stdexcept>

#include "harness/windows/winsock.h"

namespace velka::test {
namespace {

SOCKET listening(std::intptr_t socket) { return static_cast<SOCKET>(socket); }

// Whether the socket has a connection to accept within `wait`.
bool readable(SOCKET socket, long wait_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval timeout{wait_ms / 1000, (wait_ms % 1000) * 1000};
  return ::select(0, &set, nullptr, nullptr, &timeout) == 1;
}

}  // namespace

LoopbackListener::LoopbackListener() {
  const LoopbackSocket bound = bind_loopback_socket();
  socket_ = static_cast<std::intptr_t>(bound.socket);
  if (bound.socket == INVALID_SOCKET || ::listen(bound.socket, 16) != 0) {
    if (bound.socket != INVALID_SOCKET) ::closesocket(bound.socket);
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = bound.port;
}

LoopbackListener::~LoopbackListener() { ::closesocket(listening(socket_)); }

bool LoopbackListener::has_waiting_client() const { return readable(listening(socket_), 0); }

// Windows' accept does not return when the listening socket is shut down, so the wait is
// in short steps that look at the stop flag.
bool LoopbackListener::answer_next(std::string_view reply) {
  while (!stopped_) {
    if (!readable(listening(socket_), 50)) continue;
    const SOCKET connection = ::accept(listening(socket_), nullptr, nullptr);
    if (connection == INVALID_SOCKET) return false;
    char request[4096];
    (void)::recv(connection, request, sizeof request, 0);
    (void)::send(connection, reply.data(), static_cast<int>(reply.size()), 0);
    ::closesocket(connection);
    return true;
  }
  return false;
}

void LoopbackListener::stop_accepting() { stopped_ = true; }

}  // namespace velka::test
