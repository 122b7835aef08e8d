// The memory the readers of wide JSON hold: the official launcher's account file at its
// 16 MiB limit and the Java runtime's index and manifest as 64 MiB replies on loopback, each
// as `[{},{},...]` or an object of as many empty members, read by the launcher's reader and,
// as the floor it replaced, as a whole tree. Each reading runs in a fresh process of its own
// (this program run again), whose peak resident size past its size as the reading begins is
// the figure; the summary gives it as a multiple of the size limit, the goal being 8 at most.
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/launcher_account.h"
#include "harness/http_server.h"
#include "install/java_runtime.h"
#include "install/java_runtime_download.h"
#include "net/http_agent.h"
#include "platform/regular_file.h"
#include "util/json_document.h"

namespace velka::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t mib = 1024 * 1024;
constexpr std::size_t account_file_limit = max_launcher_accounts_file_bytes;
constexpr std::size_t reply_limit = 64 * mib;

// A JSON text of about `size` bytes (never more): a wide array of empty objects, or an object
// of as many members (each value `member_value`) inside `{"outer":...}` when `outer` is given.
std::string wide_text(std::size_t size, const std::string& outer, const std::string& member_value) {
  const bool array = outer.empty() && member_value.empty();
  std::string text = array ? "[" : outer.empty() ? "{" : "{\"" + outer + "\":{";
  const std::string closing = array ? "]" : outer.empty() ? "}" : "}}";
  for (std::size_t i = 0;; ++i) {
    const std::string item = array ? "{}" : "\"" + std::to_string(i) + "\":" + member_value;
    if (text.size() + item.size() + 1 + closing.size() > size) break;
    if (i > 0) text += ',';
    text += item;
  }
  return text + closing;
}

// The process's memory in KiB as /proc/self/status gives `field` ("VmRSS:", "VmHWM:").
long status_kib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// The resident size now, made the peak: Linux starts the peak over from it, so what making
// the input took does not count.
long reset_peak_kib() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return status_kib("VmRSS:");
}

long peak_kib() {
  return status_kib("VmHWM:");
}

// Serves `text` at "/doc" from a provider, so the server holds no copy beside the reply.
std::string served_url(test::HttpServer& server, const std::string& text) {
  server.server().Get("/doc", [&text](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        text.size(), "application/json",
        [&text](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          return sink.write(text.data() + offset, std::min<std::size_t>(length, 64 * 1024));
        });
  });
  return server.base_url() + "/doc";
}

struct Input {
  const char* name;
  std::size_t limit;
  std::function<std::string()> text;
};

struct Reader {
  const char* name;
  bool over_http;  // else from the account file in the official folder
  std::function<void(const std::string& where)> read;
};

struct MemoryCase {
  std::string name;
  const Input* input;
  const Reader* reader;
};

const std::vector<Input>& inputs() {
  static const std::vector<Input> all = {
      {"accounts_array", account_file_limit, [] { return wide_text(account_file_limit, "", ""); }},
      {"accounts_object", account_file_limit,
       [] { return wide_text(account_file_limit, "accounts", "{}"); }},
      {"index_array", reply_limit, [] { return wide_text(reply_limit, "", ""); }},
      {"manifest_empty_entries", reply_limit, [] { return wide_text(reply_limit, "files", "{}"); }},
      {"manifest_link_entries", reply_limit,
       [] { return wide_text(reply_limit, "files", R"({"type":"link"})"); }},
      {"manifest_folder_entries", reply_limit,
       [] { return wide_text(reply_limit, "files", R"({"type":"directory"})"); }},
  };
  return all;
}

// Each reader holds what the launcher holds once it has read: the account, the manifest's
// address, the runtime's plan.
const std::vector<Reader>& readers() {
  static const std::vector<Reader> all = {
      {"account_reader", false,
       [](const std::string& folder) { (void)read_launcher_account(folder); }},
      {"account_whole_tree", false,
       [](const std::string& folder) {
         const auto text = platform::read_regular_file(fs::path(folder) / "launcher_accounts.json",
                                                       account_file_limit);
         if (text) (void)parse_json(*text);
       }},
      {"index_reader", true,
       [](const std::string& url) {
         const auto index =
             http_get_json(url, net::HttpAgent(), RuntimeIndexShape("linux").shape());
         if (index) (void)runtime_manifest_url(*index, "linux");
       }},
      {"manifest_reader", true,
       [](const std::string& url) {
         const auto manifest = http_get_runtime_manifest(url, net::HttpAgent());
         if (manifest) (void)runtime_plan(*manifest, "/data/runtime/java-runtime-epsilon");
       }},
      {"reply_whole_tree", true,
       [](const std::string& url) {
         const auto tree = http_get_json(url, net::HttpAgent());
         if (tree) (void)runtime_plan(*tree, "/data/runtime/java-runtime-epsilon");
       }},
  };
  return all;
}

std::vector<MemoryCase> cases() {
  const auto& in = inputs();
  const auto& read = readers();
  std::vector<MemoryCase> all;
  const auto add = [&](std::size_t input, std::size_t reader, const char* reader_name) {
    all.push_back({std::string(in[input].name) + "/" + reader_name, &in[input], &read[reader]});
  };
  add(0, 0, "account_reader");
  add(0, 1, "whole_tree");
  add(1, 0, "account_reader");
  add(1, 1, "whole_tree");
  add(2, 2, "index_reader");
  add(2, 4, "whole_tree");
  for (const std::size_t manifest : {3, 4, 5}) {
    add(manifest, 3, "manifest_reader");
    add(manifest, 4, "whole_tree");
  }
  return all;
}

// In the process run for one case: makes its input, then reads it, and prints the peak
// resident size the reading added, in KiB. The input's text stays held meanwhile, so the
// reading cannot reuse its pages and seem smaller than it is.
int run_case(std::size_t index) {
  const MemoryCase c = cases().at(index);
  const std::string text = c.input->text();
  if (c.reader->over_http) {
    test::HttpServer server;
    const std::string url = served_url(server, text);
    const long before = reset_peak_kib();
    c.reader->read(url);
    std::printf("%ld\n", peak_kib() - before);
    return 0;
  }
  const fs::path folder =
      fs::temp_directory_path() / ("velka-json-memory-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "launcher_accounts.json", std::ios::binary) << text;
  const std::string where = folder.string();
  const long before = reset_peak_kib();
  c.reader->read(where);
  const long held = peak_kib() - before;
  fs::remove_all(folder);
  std::printf("%ld\n", held);
  return 0;
}

long held_by_case(const char* self, std::size_t index) {
  const std::string command = std::string(self) + " --case " + std::to_string(index);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long kib = -1;
  if (std::fscanf(pipe, "%ld", &kib) != 1) kib = -1;
  pclose(pipe);
  return kib;
}

}  // namespace
}  // namespace velka::bench

int main(int argc, char** argv) {
  using namespace velka::bench;
  if (argc == 3 && std::string(argv[1]) == "--case") return run_case(std::stoul(argv[2]));
  std::vector<std::string> summary;
  const auto all = cases();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const long kib = held_by_case(argv[0], i);
    const double held_mib = static_cast<double>(kib) / 1024.0;
    const double ratio = held_mib / (static_cast<double>(all[i].input->limit) / mib);
    std::printf("memory %-42s limit %3zu MiB, held %8.1f MiB\n", all[i].name.c_str(),
                all[i].input->limit / mib, held_mib);
    char line[160];
    std::snprintf(line, sizeof line, "ratio %s_held/limit %.2f", all[i].name.c_str(), ratio);
    summary.emplace_back(line);
  }
  std::printf("\n");
  for (const std::string& line : summary) std::printf("%s\n", line.c_str());
  return 0;
}
