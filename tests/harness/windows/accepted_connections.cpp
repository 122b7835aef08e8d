#include "harness/accepted_connections.h"

namespace velka::test {

// Windows cannot list a process's own sockets, so an idle connection is kept for one second
// only: stopping a server then waits at most that long.
const int idle_connection_seconds = 1;

void shut_down_accepted_connections(int /*port*/) {}

}  // namespace velka::test
