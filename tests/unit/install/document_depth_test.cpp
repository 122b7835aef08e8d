// Every reader of JSON from a file or a server stops at the same nesting limit, whatever it
// does with the document after.

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "accounts/launcher_account.h"
#include "accounts/stored_sign_in.h"
#include "accounts/token_chain.h"
#include "harness/http_server.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/asset_index_reader.h"
#include "install/java_runtime_download.h"
#include "install/tuning.h"
#include "install/version_documents.h"
#include "net/http_agent.h"
#include "settings/config.h"
#include "util/json_document.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A member holding arrays nested so deep that, with the object around it, the text nests
// `depth` levels.
std::string deep_member(int depth) {
  const auto arrays = static_cast<std::size_t>(depth - 1);
  return "\"deep\":" + std::string(arrays, '[') + std::string(arrays, ']');
}

// `object`, a JSON object's text, with the deep member added as its last member.
std::string with_deep_member(const std::string& object, int depth) {
  const std::size_t end = object.rfind('}');
  const bool empty = object.find_last_not_of(" \n", end - 1) == object.find('{');
  return object.substr(0, end) + (empty ? "" : ",") + deep_member(depth) + object.substr(end);
}

// Serves the text it is given at "/doc", for the readers of server replies.
class DocumentServer {
 public:
  DocumentServer() {
    const auto serve = [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(text_, "application/json");
    };
    http_.server().Get("/doc", serve);
    http_.server().Post("/doc", serve);
  }
  std::string url(const std::string& text) {
    text_ = text;
    return http_.base_url() + "/doc";
  }

 private:
  std::string text_;
  test::HttpServer http_;
};

std::string outcome(const Result<json>& read) {
  return read ? "read" : read.error();
}

// Each reader turns a valid document of its kind, to which a member nesting `depth` levels
// in all is added, into a short text of what it made of it.
struct DepthCase {
  const char* reader;
  std::function<std::string(int depth)> read;
  std::string refused;  // what it makes of a text nested past the limit
};

std::vector<DepthCase> depth_cases(DocumentServer& server, const fs::path& folder) {
  const std::string too_deep(json_too_deep_text);
  const json launcher_accounts = {
      {"accounts",
       {{"local",
         {{"accessToken", "t"},
          {"minecraftProfile", {{"name", "Alex"}, {"id", std::string(32, 'a')}}}}}}}};
  return {
      {"version document",
       [](int depth) { return outcome(parse_version_document(with_deep_member("{}", depth))); },
       too_deep},
      {"Java runtime index from a server",
       [&server](int depth) {
         return outcome(http_get_json(server.url(with_deep_member("{}", depth)), net::HttpAgent(),
                                      RuntimeIndexShape("linux").shape()));
       },
       too_deep},
      {"Java runtime manifest from a server",
       [&server](int depth) {
         return outcome(http_get_runtime_manifest(
             server.url(with_deep_member(R"({"files":{}})", depth)), net::HttpAgent()));
       },
       too_deep},
      {"sign-in service reply",
       [&server](int depth) {
         return outcome(post_json(net::HttpAgent(), server.url(with_deep_member("{}", depth)),
                                  json::object()));
       },
       "Failed to read JSON: " + too_deep},
      {"asset index file",
       [](int depth) {
         const auto entries = read_asset_index(with_deep_member(R"({"objects":{}})", depth), {});
         return entries ? std::string("read") : entries.error();
       },
       "asset index: " + too_deep},
      {"official launcher's accounts file",
       [folder, launcher_accounts](int depth) {
         write_whole_file(folder / "official" / "launcher_accounts.json",
                          with_deep_member(launcher_accounts.dump(), depth));
         return read_launcher_account(folder / "official") ? "read" : "none";
       },
       "none"},
      {"stored sign-in",
       [](int depth) {
         const std::string text = account_json_text(MsAccount{.name = "Alex",
                                                              .uuid = std::string(32, 'a'),
                                                              .access_token = "t",
                                                              .expires_at = 1,
                                                              .refresh_protected = ""});
         return parse_account_json(with_deep_member(text, depth)) ? "read" : "none";
       },
       "none"},
      {"settings file",
       [](int depth) {
         const auto config = deserialize_config(with_deep_member("{}", depth));
         return config ? std::string("read") : config.error();
       },
       "settings file is not valid"},
      // Unreadable, the tuning's own file is written anew, without the member.
      {"shader options file",
       [folder](int depth) {
         const DataLayout layout(folder / "data");
         write_whole_file(sodium_extra_options_path(layout), with_deep_member("{}", depth));
         tune_performance(layout);
         const std::string text = read_whole_file(sodium_extra_options_path(layout)).value_or("");
         fs::remove_all(folder / "data");
         return text.find("\"deep\"") != std::string::npos ? "read" : "written anew";
       },
       "written anew"},
  };
}

TEST(DocumentDepth, EveryReaderTakesTheLimitAndRefusesALevelMore) {
  DocumentServer server;
  test::TempDir folder;
  for (const DepthCase& c : depth_cases(server, folder.path())) {
    EXPECT_EQ(c.read(json_depth_limit), "read") << c.reader;
    EXPECT_EQ(c.read(json_depth_limit + 1), c.refused) << c.reader;
  }
}

}  // namespace
}  // namespace velka
