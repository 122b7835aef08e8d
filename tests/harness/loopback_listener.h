#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace velka::test {

// A listening socket on a free loopback port, closed with this value. The operating-system
// parts are in harness/<system>/loopback_listener.cpp.
class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Whether a client's connection waits in the queue, not yet accepted.
  bool has_waiting_client() const;

  // Accepts the next connection, reads the first part of its request, sends `reply` and
  // closes it. False, at once or while it waits, once stop_accepting() was called.
  bool answer_next(std::string_view reply);

  // Ends a wait in answer_next and every later one; from another thread too.
  void stop_accepting();

 private:
  std::intptr_t socket_;
  int port_ = 0;
  std::atomic<bool> stopped_ = false;  // the Windows implementation's stop flag
};

}  // namespace velka::test
