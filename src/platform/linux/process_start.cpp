#include "platform/process_start.h"

#include <csignal>

namespace velka::platform {

void keep_broken_pipes_non_fatal() {
  std::signal(SIGPIPE, SIG_IGN);
}

void attach_parent_console() {}

}  // namespace velka::platform
