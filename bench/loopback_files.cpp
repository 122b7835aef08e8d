#include "loopback_files.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "util/sha1.h"

namespace velka::bench {
namespace {

constexpr int server_threads = 64;
constexpr std::size_t write_size = 256 * 1024;

std::string random_bytes(std::mt19937_64& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t offset = 0; offset < size; offset += sizeof(std::uint64_t)) {
    const std::uint64_t word = random();
    std::memcpy(bytes.data() + offset, &word, std::min(sizeof word, size - offset));
  }
  return bytes;
}

std::string sha1_of(std::string_view bytes) {
  Sha1 digest;
  digest.update(bytes);
  return digest.finish();
}

// Streams the file from memory in large writes, without copying it into the response.
void serve(const std::string& content, httplib::Response& response) {
  response.set_content_provider(
      content.size(), "application/octet-stream",
      [&content](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(content.data() + offset, std::min(length, write_size));
      });
}

}  // namespace

std::vector<ServedFile> make_files(const std::string& prefix, std::size_t count,
                                   std::size_t min_size, std::size_t max_size) {
  std::mt19937_64 random(count * 7919 + min_size);
  std::uniform_int_distribution<std::size_t> size(min_size, max_size);
  std::vector<ServedFile> files;
  for (std::size_t i = 0; i < count; ++i) {
    std::string content = random_bytes(random, size(random));
    std::string sha1 = sha1_of(content);
    files.push_back({prefix + std::to_string(i), std::move(content), std::move(sha1)});
  }
  return files;
}

LoopbackFileServer::LoopbackFileServer(const std::vector<const ServedFile*>& files)
    : server_(std::make_unique<httplib::Server>()) {
  auto by_name = std::make_shared<std::unordered_map<std::string, const std::string*>>();
  for (const ServedFile* file : files) (*by_name)[file->name] = &file->content;
  server_->new_task_queue = [] { return new httplib::ThreadPool(server_threads); };
  server_->set_keep_alive_max_count(1'000'000);
  server_->Get("/f/(.*)",
               [this, by_name](const httplib::Request& request, httplib::Response& response) {
                 {
                   const std::lock_guard lock(mutex_);
                   client_ports_.insert(request.remote_port);
                 }
                 const auto found = by_name->find(request.matches[1]);
                 if (found == by_name->end()) {
                   response.status = 404;
                   return;
                 }
                 serve(*found->second, response);
               });
  int listening_socket = -1;
  server_->set_socket_options([&listening_socket](int socket) {
    httplib::default_socket_options(socket);
    // Accepted connections inherit this: httplib writes a reply's head and body apart, and
    // Nagle's wait for the client's delayed acknowledgement would cost 40 ms a file.
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    listening_socket = socket;
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  // httplib's backlog of 5 would drop some of the fetcher's simultaneous connections.
  if (port_ <= 0 || ::listen(listening_socket, SOMAXCONN) != 0) {
    throw std::runtime_error("cannot listen on a loopback port");
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackFileServer::~LoopbackFileServer() {
  server_->stop();
  thread_.join();
}

std::string LoopbackFileServer::url(const std::string& name) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/f/" + name;
}

std::size_t LoopbackFileServer::take_connection_count() {
  const std::lock_guard lock(mutex_);
  const std::size_t count = client_ports_.size();
  client_ports_.clear();
  return count;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velka-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::empty() const {
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    std::filesystem::remove_all(entry.path());
  }
}

}  // namespace velka::bench
