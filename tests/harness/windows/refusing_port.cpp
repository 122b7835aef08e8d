/*
 * Holds a loopback port bound but never listened on, so connections to it are refused until the
 * destructor closes the socket.
 */
#include "harness/refusing_port.h"

#include <winsock2.h>

#include "harness/windows/winsock.h"

namespace velka::test {

RefusingPort::RefusingPort() {
  const LoopbackSocket bound = bind_loopback_socket();
  socket_ = static_cast<std::intptr_t>(bound.socket);
  port_ = bound.port;
}

RefusingPort::~RefusingPort() { ::closesocket(static_cast<SOCKET>(socket_)); }

}  // namespace velka::test
