#include "harness/report/test_notes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace velka::test {
namespace {

// Kept by the note taker: gtest holds its own lock while it reports a result, so the running
// case cannot be asked of it then.
std::string& running_case() {
  static std::string name = "(outside every case)";
  return name;
}

class NoteTaker : public testing::EmptyTestEventListener {
  void OnTestSuiteStart(const testing::TestSuite& suite) override { running_case() = suite.name(); }
  void OnTestStart(const testing::TestInfo& info) override {
    running_case() = std::string(info.test_suite_name()) + "." + info.name();
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    running_case() = info.test_suite_name();
  }
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.skipped()) note_for_summary("skipped", result.message());
  }
};

// A file of this process alone, so that the test programs ctest runs side by side never
// write into one file.
const std::filesystem::path& own_file(const char* folder) {
  static const std::filesystem::path file = [folder] {
    std::random_device seed;
    return std::filesystem::path(folder) /
           ("notes-" + std::to_string(seed()) + "-" + std::to_string(seed()) + ".txt");
  }();
  return file;
}

std::string on_one_line(std::string_view text) {
  std::string line(text);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

}  // namespace

void note_for_summary(std::string_view kind, std::string_view text) {
  const char* folder = std::getenv("VELKA_TEST_NOTES");
  if (folder == nullptr || *folder == '\0') return;
  std::ofstream(own_file(folder), std::ios::app)
      << running_case() << ": " << kind << ": " << on_one_line(text) << '\n';
}

std::unique_ptr<testing::TestEventListener> make_note_taker() {
  return std::make_unique<NoteTaker>();
}

}  // namespace velka::test
