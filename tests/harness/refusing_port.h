#pragma once

#include <cstdint>
#include <string>

namespace velka::test {

// A loopback port that refuses every connection: bound, never listening. The
// operating-system parts are in harness/<system>/refusing_port.cpp.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  std::string port() const { return std::to_string(port_); }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port() + path; }

 private:
  std::intptr_t socket_;
  int port_ = 0;
};

}  // namespace velka::test
