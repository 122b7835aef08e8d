#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace velka::bench {

struct ServedFile {
  std::string name;
  std::string content;
  std::string sha1;
};

// `count` files of pseudo-random bytes, each between `min_size` and `max_size` long; the
// same files on every run.
std::vector<ServedFile> make_files(const std::string& prefix, std::size_t count,
                                   std::size_t min_size, std::size_t max_size);

// Serves files from memory under /f/NAME on a free loopback port, with far more server
// threads than the fetcher uses, and counts the client connections it sees. The files
// must outlive the server.
class LoopbackFileServer {
 public:
  explicit LoopbackFileServer(const std::vector<const ServedFile*>& files);
  ~LoopbackFileServer();
  LoopbackFileServer(const LoopbackFileServer&) = delete;
  LoopbackFileServer& operator=(const LoopbackFileServer&) = delete;

  std::string url(const std::string& name) const;
  // Client connections since the last call, told apart by their port: a lower bound when
  // many short connections follow each other and the system reuses ports.
  std::size_t take_connection_count();

 private:
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::set<int> client_ports_;
};

// A fresh folder under the system temporary folder, removed with its content at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void empty() const;

 private:
  std::filesystem::path path_;
};

}  // namespace velka::bench
