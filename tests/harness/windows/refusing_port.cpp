#include "harness/refusing_port.h"

#include <winsock2.h>

#include "harness/windows/winsock.h"

namespace velka::test {

RefusingPort::RefusingPort() {
  start_winsock();
  const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  socket_ = static_cast<std::intptr_t>(fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() { ::closesocket(static_cast<SOCKET>(socket_)); }

}  // namespace velka::test
