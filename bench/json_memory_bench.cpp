// The memory the readers of wide JSON hold: the official launcher's account file at its
// 16 MiB limit, the Java runtime's index and manifest as 64 MiB replies on loopback and the
// sign-in services' replies at their 1 MiB limit (and at the 64 MiB they once had), each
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
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/launcher_account.h"
#include "accounts/token_chain.h"
#include "harness/http_server.h"
#include "install/java_runtime.h"
#include "install/java_runtime_download.h"
#include "install/resource_pack.h"
#include "install/tuning.h"
#include "logs/game_logs.h"
#include "net/http_agent.h"
#include "platform/regular_file.h"
#include "util/json_document.h"

namespace velka::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t mib = 1024 * 1024;
constexpr std::size_t account_file_limit = max_launcher_accounts_file_bytes;
constexpr std::size_t reply_limit = 64 * mib;
constexpr std::size_t sign_in_limit = max_sign_in_reply_bytes;
constexpr std::size_t options_limit = 16 * mib;
constexpr std::size_t sodium_limit = 1 * mib;
constexpr std::size_t log_limit = max_game_log_bytes;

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

// An options.txt of about `size` bytes (never more): one `resourcePacks:` line of empty names.
std::string packs_line(std::size_t size) {
  std::string text = "resourcePacks:[\"\"";
  while (text.size() + 4 <= size) text += ",\"\"";
  return text + "]";
}

// An options.txt of `size` bytes of one-letter lines.
std::string short_lines(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size / 2; ++i) text += "a\n";
  return text;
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

// Serves `text` at "/doc" (to GET and POST) from a provider, so the server holds no copy
// beside the reply; "/token" gives a Microsoft token, so the sign-in goes on to "/doc".
std::string served_url(test::HttpServer& server, const std::string& text) {
  const auto serve = [&text](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        text.size(), "application/json",
        [&text](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          return sink.write(text.data() + offset, std::min<std::size_t>(length, 64 * 1024));
        });
  };
  server.server().Get("/doc", serve);
  server.server().Post("/doc", serve);
  server.server().Post("/token", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"access_token":"microsoft-token"})", "application/json");
  });
  return server.base_url() + "/doc";
}

// The sign-in with every service but the token endpoint at `url`.
void sign_in_at(const std::string& url) {
  const std::string base = url.substr(0, url.size() - std::string_view("/doc").size());
  const MicrosoftEndpoints endpoints{"", "", base + "/token", url, url, url, url};
  (void)exchange_auth_code({endpoints, fs::temp_directory_path() / "velka-bench-no-keys"}, "code");
}

struct Input {
  const char* name;
  std::size_t limit;
  std::function<std::string()> text;
};

struct Reader {
  const char* name;
  // Where in a data folder the input is put; none for a reader of a reply on loopback.
  const char* file;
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
      {"sign_in_array", sign_in_limit, [] { return wide_text(sign_in_limit, "", ""); }},
      {"sign_in_claims", sign_in_limit,
       [] { return wide_text(sign_in_limit, "DisplayClaims", "{}"); }},
      {"sign_in_array_64mib", reply_limit, [] { return wide_text(reply_limit, "", ""); }},
      {"resource_packs_strings", options_limit, [] { return packs_line(options_limit); }},
      {"sodium_object", sodium_limit, [] { return wide_text(sodium_limit, "", "{}"); }},
      {"options_short_lines", options_limit, [] { return short_lines(options_limit); }},
      {"log_empty_lines", log_limit, [] { return std::string(log_limit, '\n'); }},
  };
  return all;
}

// Each reader holds what the launcher holds once it has read: the account, the manifest's
// address, the runtime's plan.
const std::vector<Reader>& readers() {
  static const std::vector<Reader> all = {
      {"account_reader", "launcher_accounts.json",
       [](const std::string& folder) { (void)read_launcher_account(folder); }},
      {"account_whole_tree", "launcher_accounts.json",
       [](const std::string& folder) {
         const auto text = platform::read_regular_file(fs::path(folder) / "launcher_accounts.json",
                                                       account_file_limit);
         if (text) (void)parse_json(*text);
       }},
      {"index_reader", nullptr,
       [](const std::string& url) {
         const auto index =
             http_get_json(url, net::HttpAgent(), RuntimeIndexShape("linux").shape());
         if (index) (void)runtime_manifest_url(*index, "linux");
       }},
      {"manifest_reader", nullptr,
       [](const std::string& url) {
         const auto manifest = http_get_runtime_manifest(url, net::HttpAgent());
         if (manifest) (void)runtime_plan(*manifest, "/data/runtime/java-runtime-epsilon");
       }},
      {"reply_whole_tree", nullptr,
       [](const std::string& url) {
         const auto tree = http_get_json(url, net::HttpAgent());
         if (tree) (void)runtime_plan(*tree, "/data/runtime/java-runtime-epsilon");
       }},
      {"sign_in_reader", nullptr, sign_in_at},
      // How the sign-in read a reply before: whole, into a tree, printed whole in the error.
      {"sign_in_whole_tree", nullptr,
       [](const std::string& url) {
         const auto reply = net::HttpAgent().post_json(url, "{}");
         if (!reply) return;
         const auto tree = parse_json(reply->body);
         if (tree) (void)tree->dump();
       }},
      {"resource_packs_reader", "options.txt",
       [](const std::string& folder) {
         const auto text =
             platform::read_regular_file(fs::path(folder) / "options.txt", options_limit);
         if (text) (void)for_each_resource_pack(*text, [](std::string_view) {});
       }},
      {"tuning", "config/sodium-extra-options.json",
       [](const std::string& folder) { tune_performance(DataLayout(folder)); }},
      {"resource_packs_writer", "options.txt",
       [](const std::string& folder) {
         (void)apply_resource_packs(fs::path(folder) / "options.txt", false, "");
       }},
      {"options_tuning", "options.txt",
       [](const std::string& folder) { tune_performance(DataLayout(folder)); }},
      {"log_reader", "logs/latest.log",
       [](const std::string& folder) { (void)analyze_game_logs(fs::path(folder) / "logs"); }},
  };
  return all;
}

std::vector<MemoryCase> cases() {
  const auto& in = inputs();
  const auto& read = readers();
  std::vector<MemoryCase> all;
  // Each input by the launcher's reader and, where one was replaced, by the whole tree.
  const struct {
    std::size_t input;
    std::size_t reader;
    const char* name;
  } table[] = {
      {0, 0, "account_reader"},         {0, 1, "whole_tree"},
      {1, 0, "account_reader"},         {1, 1, "whole_tree"},
      {2, 2, "index_reader"},           {2, 4, "whole_tree"},
      {3, 3, "manifest_reader"},        {3, 4, "whole_tree"},
      {4, 3, "manifest_reader"},        {4, 4, "whole_tree"},
      {5, 3, "manifest_reader"},        {5, 4, "whole_tree"},
      {6, 5, "sign_in_reader"},         {6, 6, "whole_tree"},
      {7, 5, "sign_in_reader"},         {7, 6, "whole_tree"},
      {8, 5, "sign_in_reader"},         {8, 6, "whole_tree"},
      {9, 7, "resource_packs_reader"},  {10, 8, "tuning"},
      {11, 9, "resource_packs_writer"}, {11, 10, "options_tuning"},
      {12, 11, "log_reader"},           {9, 9, "resource_packs_writer"},
  };
  for (const auto& row : table) {
    all.push_back(
        {std::string(in[row.input].name) + "/" + row.name, &in[row.input], &read[row.reader]});
  }
  return all;
}

// In the process run for one case: makes its input, then reads it, and prints the peak
// resident size the reading added, in KiB. The input's text stays held meanwhile, so the
// reading cannot reuse its pages and seem smaller than it is.
int run_case(std::size_t index) {
  const MemoryCase c = cases().at(index);
  const std::string text = c.input->text();
  if (c.reader->file == nullptr) {
    test::HttpServer server;
    const std::string url = served_url(server, text);
    // The HTTP library's start and first connection, which any request of a process takes.
    (void)net::HttpAgent().get(server.base_url() + "/none");
    const long before = reset_peak_kib();
    c.reader->read(url);
    std::printf("%ld\n", peak_kib() - before);
    return 0;
  }
  const fs::path folder =
      fs::temp_directory_path() / ("velka-json-memory-" + std::to_string(getpid()));
  fs::create_directories((folder / c.reader->file).parent_path());
  std::ofstream(folder / c.reader->file, std::ios::binary) << text;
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
