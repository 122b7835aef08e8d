#include "harness/http_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace velka::test {
namespace {

// httplib 0.11 keeps a worker on an idle keep-alive connection for the whole keep-alive
// timeout, even after stop(). Ending the server's side of every accepted connection (the
// sockets whose local port is the server's) lets the workers go at once.
void shut_down_accepted_connections(int port) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
        local.sin_family == AF_INET && ntohs(local.sin_port) == port) {
      shutdown(fd, SHUT_RDWR);
    }
  }
}

}  // namespace

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) {
  server_->new_task_queue = [] { return new httplib::ThreadPool(worker_threads); };
  server_->set_keep_alive_max_count(10'000);
  // httplib sends a reply's head and body apart; without this each reply on a kept-open
  // connection waits for the client's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  int listening_socket = -1;
  server_->set_socket_options([&listening_socket](int socket) {
    httplib::default_socket_options(socket);
    listening_socket = socket;
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  server_->set_socket_options(httplib::default_socket_options);
  if (port_ <= 0) throw std::runtime_error("HttpServer: cannot bind a loopback port");
  // httplib listens with a backlog of 5; many clients connecting at once would see their
  // connections dropped and retried a second later.
  if (::listen(listening_socket, SOMAXCONN) != 0) {
    throw std::runtime_error("HttpServer: cannot widen the listen backlog");
  }

  thread_ = std::thread([this] {
    server_->listen_after_bind();
    listen_returned_ = true;
  });
  while (!server_->is_running()) {
    if (listen_returned_) {
      thread_.join();
      throw std::runtime_error("HttpServer: the server stopped while starting");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

HttpServer::~HttpServer() {
  server_->stop();
  shut_down_accepted_connections(port_);
  thread_.join();
}

std::string HttpServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace velka::test
