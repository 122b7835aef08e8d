#include "harness/accepted_connections.h"

namespace velka::test {

// Windows cannot list a process's own sockets, so a stopping server waits out httplib's own
// keep-alive timeout; a shorter one would close the connection a test expects to be reused.
const int idle_connection_seconds = 5;

void shut_down_accepted_connections(int /*port*/) {}

}  // namespace velka::test
