#include "tools/stand_in_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace velka::stand_in {

std::uint32_t own_process_id() {
  return static_cast<std::uint32_t>(::getpid());
}

void write_standard_streams_unchanged() {}

// Lists the open descriptors as " 0 1 2", each number after a space and in rising order; the
// descriptor of the directory listing itself is left out, and " unknown" comes back when the
// listing cannot be opened.
std::string inherited_descriptors() {
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) return " unknown";
  std::vector<int> fds;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || std::stoi(name) == ::dirfd(listing)) continue;
    fds.push_back(std::stoi(name));
  }
  ::closedir(listing);
  std::sort(fds.begin(), fds.end());
  std::string list;
  for (const int fd : fds) {
    list += ' ';
    list += std::to_string(fd);
  }
  return list;
}

bool input_is_pipe() {
  struct stat input {};
  return ::fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode);
}

// Appends to the record, creating it with mode 0644; close-on-exec keeps it out of any program
// started later. When the open fails, file_ stays negative and line() writes nothing.
Record::Record(const std::filesystem::path& file)
    : file_(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {}

Record::~Record() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
}

// The text and its newline go in one write, so lines from processes sharing the record stay whole.
void Record::line(const std::string& text) const {
  const std::string whole = text + "\n";
  if (file_ >= 0 && ::write(static_cast<int>(file_), whole.data(), whole.size()) < 0) {
    std::perror("record");
  }
}

// Gives nullopt when nothing arrives within `wait` or poll fails, an empty string at end of input
// or on a read error, and otherwise up to 4096 bytes as read.
std::optional<std::string> Input::read(std::chrono::milliseconds wait) {
  pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
  if (::poll(&input, 1, static_cast<int>(wait.count())) <= 0) return std::nullopt;
  char chunk[4096];
  const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
  if (count <= 0) return std::string();
  return std::string(chunk, static_cast<std::size_t>(count));
}

void Input::close() {
  ::close(STDIN_FILENO);
}

}  // namespace velka::stand_in
