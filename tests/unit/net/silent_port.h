#pragma once

#include <string>

#include "harness/loopback_listener.h"

namespace velka::test {

// A loopback port whose connections the kernel completes but nobody ever answers: a
// server that has gone silent.
class SilentPort {
 public:
  std::string url() const { return listener_.base_url() + "/"; }

  // Whether a client's connection waits in the queue, never to be answered.
  bool has_waiting_client() const { return listener_.has_waiting_client(); }

 private:
  LoopbackListener listener_;
};

}  // namespace velka::test
