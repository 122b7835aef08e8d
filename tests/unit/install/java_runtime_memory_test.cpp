// The Java runtime's documents come from a server: one nested past the JSON depth limit is
// refused in little memory, however large the nesting under the reply cap.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "harness/http_server.h"
#include "harness/process_counts.h"
#include "harness/temp_dir.h"
#include "install/java_runtime.h"
#include "util/json_document.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// What installing the runtime from the index at `index_url` into a fresh folder gave, and how
// far the memory rose meanwhile.
struct RuntimeInstall {
  Status result;
  std::uint64_t memory_rise;
  bool java_in_place;
};

RuntimeInstall install_runtime_from(const std::string& index_url) {
  test::TempDir dir;
  const JavaRuntimeContext context{.runtime_dir = dir.path() / "runtime" / "jre",
                                   .official_launcher_dir = std::nullopt,
                                   .index_url = index_url,
                                   .platform = "linux",
                                   .fetch = {}};
  InstallProgress progress;
  const test::MemoryRise memory;
  Status result = install_java_runtime(progress, context);
  return {std::move(result), memory.bytes(), fs::exists(javaw_path(context.runtime_dir))};
}

// A valid index of 60 MB, 30 million arrays one in another, took 2.3 GB as a value tree.
TEST(JavaRuntimeMemory, DeeplyNestedIndexIsRefusedInLittleMemory) {
  constexpr std::size_t levels = 30'000'000;
  constexpr std::uint64_t memory_bound = 1ull << 30;
  test::HttpServer http;
  http.server().Get("/index.json", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        2 * levels, "application/json",
        [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          static const std::string opening(1 << 20, '[');
          static const std::string closing(1 << 20, ']');
          const std::string& piece = offset < levels ? opening : closing;
          const std::size_t end = offset < levels ? levels : 2 * levels;
          return sink.write(piece.data(), std::min({length, piece.size(), end - offset}));
        });
  });
  const RuntimeInstall install = install_runtime_from(http.base_url() + "/index.json");
  ASSERT_FALSE(install.result.ok());
  EXPECT_EQ(install.result.error(), json_too_deep_text);
  EXPECT_LT(install.memory_rise, memory_bound);
  EXPECT_FALSE(install.java_in_place);
}

// The index is read for the one address it is asked for: a wide one of 60 MB, an array of
// 20 million empty objects, took 2 GB as a value tree.
TEST(JavaRuntimeMemory, WideIndexIsReadInLittleMemory) {
  constexpr std::size_t objects = 20'000'000;
  constexpr std::uint64_t memory_bound = 8ull * 64 * 1024 * 1024;
  test::HttpServer http;
  http.server().Get("/index.json", [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        1 + 3 * objects, "application/json",
        [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          if (offset == 0) return sink.write("[", 1);
          static const std::string objects_text = [] {
            std::string text;
            for (int i = 0; i < 100'000; ++i) text += "{},";
            return text;
          }();
          const std::size_t left = 1 + 3 * objects - offset;
          if (left <= objects_text.size()) {
            std::string last = objects_text.substr(0, left);
            last.back() = ']';
            return sink.write(last.data(), last.size());
          }
          return sink.write(objects_text.data(), std::min(length, objects_text.size()));
        });
  });
  const RuntimeInstall install = install_runtime_from(http.base_url() + "/index.json");
  ASSERT_FALSE(install.result.ok());
  EXPECT_EQ(install.result.error(), "Java runtime manifest not found");
  EXPECT_LT(install.memory_rise, memory_bound);
}

}  // namespace
}  // namespace velka
