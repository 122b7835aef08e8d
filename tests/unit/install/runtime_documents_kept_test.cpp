#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/http_server.h"
#include "harness/realworld.h"
#include "harness/system_values.h"
#include "install/java_runtime_download.h"
#include "net/http_agent.h"
#include "util/json_document.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A real document's text; none, said on standard output, when it is absent outside CI.
std::optional<std::string> realworld_text(const char* name) {
  const fs::path path = test::realworld_dir() / name;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (test::running_in_ci()) ADD_FAILURE() << "missing " << path;
    const std::optional<std::string> absent = "real-world file " + path.string() + " is absent";
    test::case_left_out(name, absent);
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string described(const Result<std::string>& url) {
  return url ? "url " + *url : "error " + url.error();
}

std::string described(const DownloadItem& item) {
  return item.path.string() + " size=" + (item.size ? std::to_string(*item.size) : "-") +
         " sha1=" + item.sha1.value_or("-") + " url=" + item.url.value_or("-") +
         (item.executable ? " executable" : "");
}

std::string described(const Result<RuntimePlan>& plan) {
  if (!plan) return "error " + plan.error();
  std::string text;
  for (const fs::path& folder : plan->folders) text += "folder " + folder.string() + "\n";
  for (const DownloadItem& file : plan->files) text += "file " + described(file) + "\n";
  if (plan->java) text += "java " + described(*plan->java) + "\n";
  return text;
}

// What the runtime's readers make of a document read whole and read as their shape keeps it.
std::string manifest_url_of(std::string_view text, const JsonShape& kept,
                            const std::string& platform) {
  const Result<json> index = parse_json_kept(text, kept);
  return index ? described(runtime_manifest_url(*index, platform)) : "unread " + index.error();
}

std::string plan_of(std::string_view text, const JsonShape& kept) {
  const Result<json> manifest = parse_json_kept(text, kept);
  return manifest ? described(runtime_plan(*manifest, "/runtime")) : "unread " + manifest.error();
}

std::string nested_past_limit() {
  return std::string(json_depth_limit + 1, '[') + std::string(json_depth_limit + 1, ']');
}

// The index keeps only the platform's first release's manifest address, the manifest only
// what its files say; either gives what the whole document gives.
TEST(RuntimeDocumentsKept, IndexGivesTheManifestTheWholeIndexGives) {
  std::vector<std::string> texts = {
      R"({"linux":{"java-runtime-epsilon":[{"manifest":{"url":"u1"}},{"manifest":{"url":"u2"}}]}})",
      R"({"linux":{"java-runtime-epsilon":[{"manifest":{"url":"u1"}}]},)"
      R"("linux":{"java-runtime-epsilon":[{"manifest":{"url":"u2"}}]}})",
      R"({"linux":{"java-runtime-epsilon":[{"manifest":{"url":"u1","url":7}}]}})",
      R"({"linux":{"java-runtime-epsilon":[{"manifest":{"url":"u1"},"manifest":[]}]}})",
      R"({"linux":{"java-runtime-epsilon":{"0":{"manifest":{"url":"u1"}}}}})",
      R"({"linux":{"java-runtime-epsilon":["u1",{"manifest":{"url":"u2"}}]}})",
      R"({"linux":{"java-runtime-epsilon":[]}})",
      R"({"linux":{"java-runtime-epsilon":[{"manifest":{"url":{"x":"u1"}}}]}})",
      R"([{"linux":{"java-runtime-epsilon":[{"manifest":{"url":"u1"}}]}}])",
      R"({"gamecore":)" + nested_past_limit() +
          R"(,"linux":{"java-runtime-epsilon":[{"manifest":{"url":"u1"}}]}})",
      R"({"linux":{"java-runtime-epsilon":[{"manifest":{"url":"u1"}}]})",
      R"({"linux":{"java-runtime-epsilon":[{"manifest":{"url":"\u00e9\ud83d\ude00"}}]}})",
  };
  if (auto real = realworld_text("java-runtime-all.json")) texts.push_back(std::move(*real));
  for (const std::string& text : texts) {
    for (const std::string platform : {"linux", "windows-x64", "gamecore"}) {
      SCOPED_TRACE(platform + " of " + text.substr(0, 120));
      EXPECT_EQ(manifest_url_of(text, RuntimeIndexShape(platform).shape(), platform),
                manifest_url_of(text, json_whole(), platform));
    }
  }
}

TEST(RuntimeDocumentsKept, ManifestGivesThePlanTheWholeManifestGives) {
  const std::string file =
      R"({"type":"file","executable":true,"downloads":{"raw":{"size":3,"sha1":"ab","url":"u"},)"
      R"("lzma":{"size":1,"sha1":"cd","url":"l"}}})";
  std::vector<std::string> texts = {
      R"({"files":{"bin":{"type":"directory"},"bin/java":)" + file + "}}",
      R"({"files":{"a":)" + file + R"(,"a":{"type":"link","target":"b"}}})",
      R"({"files":{"a":)" + file + R"(},"files":{"b":{"type":"directory"}}})",
      R"({"files":{"a":)" + file + R"(},"files":[]})",
      R"({"files":{"a":{"type":7},"b":{"type":"file","downloads":{"raw":{"size":-1,"sha1":5}}}}})",
      R"({"files":{"a":{"type":"file","executable":"yes","downloads":{"raw":[1]}}}})",
      R"({"files":{"../x":{"type":"directory"}}})",
      R"({"files":{"x":{"type":"file","downloads":{"raw":{"url":"u"}},"executable":true}}})",
      R"({"files":{"a":{"type":"file","size":{"huge":)" + nested_past_limit() + "}}}}",
      R"({"files":{"a":{"type":"file","downloads":{"raw":{"size":18446744073709551615}}}}})",
      R"({"file":{}})",
      R"([{"files":{}}])",
  };
  if (auto real = realworld_text("java-runtime-manifest-excerpt.json")) {
    texts.push_back(std::move(*real));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 160));
    const RuntimeManifestShape kept;
    EXPECT_EQ(plan_of(text, kept.shape()), plan_of(text, json_whole()));
    EXPECT_FALSE(kept.overflowed());
  }
}

// A manifest listing more folders and files than any runtime has is refused; entries of
// other kinds do not count.
TEST(RuntimeDocumentsKept, ManifestListingTooManyFoldersAndFilesIsRefused) {
  const auto manifest = [](std::size_t folders, std::size_t links) {
    std::string text = R"({"files":{"bin":{"type":"file","downloads":{"raw":{"url":"u"}}})";
    for (std::size_t i = 1; i < folders; ++i) {
      text += ",\"d" + std::to_string(i) + R"(":{"type":"directory"})";
    }
    for (std::size_t i = 0; i < links; ++i) {
      text += ",\"l" + std::to_string(i) + R"(":{"type":"link","target":"bin"})";
    }
    return text + "}}";
  };
  struct Case {
    std::size_t folders_and_files;
    std::size_t links;
    std::string outcome;
  };
  const std::vector<Case> cases = {
      {max_runtime_manifest_entries, 1000, "read"},
      {max_runtime_manifest_entries + 1, 0,
       "the Java runtime manifest lists more than 20000 folders and files"},
  };
  test::HttpServer http;
  std::string served;
  http.server().Get("/manifest.json", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(served, "application/json");
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folders_and_files);
    served = manifest(c.folders_and_files, c.links);
    const Result<json> read =
        http_get_runtime_manifest(http.base_url() + "/manifest.json", net::HttpAgent());
    EXPECT_EQ(read ? "read" : read.error(), c.outcome);
    if (read) {
      EXPECT_EQ(read->at("files").size(), c.folders_and_files);
    }
  }
}

}  // namespace
}  // namespace velka
