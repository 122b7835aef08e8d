#include "harness/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace velka::test {

LoopbackListener::LoopbackListener() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const int fd = static_cast<int>(socket_);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() { ::close(static_cast<int>(socket_)); }

bool LoopbackListener::has_waiting_client() const {
  // A zero timeout makes poll answer at once; a listening socket is readable when a connection is
  // queued.
  pollfd waiting{static_cast<int>(socket_), POLLIN, 0};
  return ::poll(&waiting, 1, 0) == 1;
}

bool LoopbackListener::answer_next(std::string_view reply) {
  const int connection = ::accept4(static_cast<int>(socket_), nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return false;
  // One recv of at most 4096 bytes is made; MSG_NOSIGNAL keeps a client that already left from
  // raising SIGPIPE.
  char request[4096];
  (void)::recv(connection, request, sizeof request, 0);
  (void)::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
  ::close(connection);
  return true;
}

void LoopbackListener::stop_accepting() { ::shutdown(static_cast<int>(socket_), SHUT_RDWR); }

}  // namespace velka::test
