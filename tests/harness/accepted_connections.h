#pragma once

namespace velka::test {

// Ends the connections this process holds with `port` (the server's sides on Linux, the
// clients' on Windows), so that httplib's workers waiting on idle keep-alive connections let
// go at once after stop().
// Where the system cannot list a process's sockets, nothing is done and the workers wait
// out the server's keep-alive timeout (`idle_connection_seconds`).
void end_connections_to_port(int port);

// How long a server keeps an idle connection open.
extern const int idle_connection_seconds;

}  // namespace velka::test
