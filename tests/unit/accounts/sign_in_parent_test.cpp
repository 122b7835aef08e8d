#include "accounts/sign_in_parent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "harness/child_stand_in.h"
#include "harness/temp_dir.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

void write_text(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A stand-in for the sign-in process: writes `line` to the result file and exits with `code`.
platform::SpawnRequest stand_in_child(const DataLayout& layout, const std::string& line,
                                      int code) {
  return test::child_writing(layout.login_result_path(), line, code);
}

// What the system says when a program to start is not there.
std::string missing_program_text(const std::filesystem::path& program) {
  const Result<platform::ChildProcess> started = platform::spawn_process({.program = program});
  return started ? "started" : started.error();
}

std::optional<SignInResult> poll_until_ended(std::optional<platform::ChildProcess>& child,
                                             const DataLayout& layout) {
  for (int attempt = 0; attempt < 3000; ++attempt) {
    if (auto result = poll_sign_in_child(child, layout.login_result_path())) return result;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

TEST(SignInCommand, RunsThisExecutableWithOnlyTheSignInArgument) {
  const auto command = sign_in_command();
  ASSERT_TRUE(command.ok()) << command.error();
  EXPECT_TRUE(command->program.is_absolute());
  EXPECT_TRUE(std::filesystem::is_regular_file(command->program));
  EXPECT_EQ(command->program.stem(), "velka_unit_tests");
  EXPECT_EQ(command->args, std::vector<std::string>{"--ms-login"});
  EXPECT_FALSE(command->working_dir.has_value());
}

TEST(ReadLoginResult, ReadsTheLineAsTheWindowShowsIt) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    SignInResult expected;
  };
  const std::vector<Case> cases = {
      {"signed in", "ok Steve", {true, "Steve"}},
      {"a trailing line break and blanks", "  ok Steve\r\n", {true, "Steve"}},
      {"an error", "error sign in cancelled", {false, "sign in cancelled"}},
      {"the word error alone", "error", {false, "sign in window closed"}},
      {"ok without a name", "ok \n", {false, "sign in window closed"}},
      {"no blank after ok", "okSteve", {false, "sign in window closed"}},
      {"something else", "hello", {false, "sign in window closed"}},
      {"empty", "", {false, "sign in window closed"}},
      {"missing", std::nullopt, {false, "sign in window closed"}},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const auto file = dir.path() / "login-result.txt";
    if (c.file) write_text(file, *c.file);
    EXPECT_EQ(read_login_result(file), c.expected) << c.what;
  }
}

class OpenSigninWindow : public ::testing::Test {
 protected:
  test::TempDir dir_;
  DataLayout layout_{dir_.path()};
  std::optional<platform::ChildProcess> child_;
};

TEST_F(OpenSigninWindow, StartsTheChildAndReadsItsResultOnceItEnds) {
  write_text(layout_.login_result_path(), "error stale");
  const auto notice = open_signin_window(child_, false, layout_, UiLanguage::en_us,
                                         stand_in_child(layout_, "ok Steve\n", 0));
  EXPECT_EQ(notice, (SignInNotice{"Microsoft sign in window opened", false}));
  ASSERT_TRUE(child_.has_value());

  const auto result = poll_until_ended(child_, layout_);
  EXPECT_EQ(result, (SignInResult{true, "Steve"}));
  EXPECT_FALSE(child_.has_value());
  EXPECT_FALSE(poll_sign_in_child(child_, layout_.login_result_path()).has_value());
}

TEST_F(OpenSigninWindow, TheNoticeIsInTheWindowLanguage) {
  const auto notice = open_signin_window(child_, false, layout_, UiLanguage::de_de,
                                         stand_in_child(layout_, "ok Steve", 0));
  ASSERT_TRUE(notice.has_value());
  EXPECT_NE(notice->text, "Microsoft sign in window opened");
  EXPECT_FALSE(notice->is_error);
  poll_until_ended(child_, layout_);
}

TEST_F(OpenSigninWindow, AChildThatEndsWithoutWritingReadsAsClosed) {
  write_text(layout_.login_result_path(), "ok Stale");
  ASSERT_TRUE(open_signin_window(child_, false, layout_, UiLanguage::en_us,
                                 test::child_exiting(0)));
  EXPECT_EQ(poll_until_ended(child_, layout_), (SignInResult{false, "sign in window closed"}));
}

TEST_F(OpenSigninWindow, DoesNothingWhileAChildIsHeldOrARefreshRuns) {
  write_text(layout_.login_result_path(), "ok Steve");
  EXPECT_FALSE(open_signin_window(child_, true, layout_, UiLanguage::en_us,
                                  stand_in_child(layout_, "ok Alex", 0)));
  EXPECT_FALSE(child_.has_value());

  ASSERT_TRUE(
      open_signin_window(child_, false, layout_, UiLanguage::en_us, test::child_waiting()));
  const platform::ProcessId held = child_->id();
  EXPECT_FALSE(open_signin_window(child_, false, layout_, UiLanguage::en_us,
                                  stand_in_child(layout_, "ok Alex", 0)));
  EXPECT_EQ(child_->id(), held);
  EXPECT_FALSE(poll_sign_in_child(child_, layout_.login_result_path()).has_value());
  ASSERT_TRUE(child_->terminate());
  EXPECT_EQ(poll_until_ended(child_, layout_), (SignInResult{false, "sign in window closed"}));
}

TEST_F(OpenSigninWindow, ReportsACommandOrStartFailureAsAnError) {
  const Result<platform::SpawnRequest> no_command =
      Error{"could not find VelkaClient: No such file or directory"};
  EXPECT_EQ(open_signin_window(child_, false, layout_, UiLanguage::en_us, no_command),
            (SignInNotice{"could not find VelkaClient: No such file or directory", true}));
  const std::filesystem::path missing = dir_.path() / "missing";
  EXPECT_EQ(open_signin_window(child_, false, layout_, UiLanguage::en_us,
                               platform::SpawnRequest{.program = missing}),
            (SignInNotice{"could not open the sign in window: " + missing_program_text(missing),
                          true}));
  EXPECT_FALSE(child_.has_value());
}

TEST(RunSignInAndWait, GivesTheExitCodeAndTheTrimmedResult) {
  struct Case {
    const char* what;
    std::string line;
    int code;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"signed in", "ok Steve\n", 0, "ok Steve"},
      {"closed", "error sign in window closed", 2, "error sign in window closed"},
      {"chain failed", " error HTTP 400: bad \n", 1, "error HTTP 400: bad"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const DataLayout layout(dir.path());
    write_text(layout.login_result_path(), "ok Stale");
    const auto run = run_sign_in_and_wait(layout, stand_in_child(layout, c.line, c.code));
    ASSERT_TRUE(run.ok()) << c.what << ": " << run.error();
    EXPECT_EQ(run->exit_code, c.code) << c.what;
    EXPECT_EQ(run->text, c.text) << c.what;
  }
}

TEST(RunSignInAndWait, AStaleResultIsNeverRead) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  write_text(layout.login_result_path(), "ok Stale");
  const auto run = run_sign_in_and_wait(layout, test::child_exiting(0));
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run->exit_code, 0);
  EXPECT_EQ(run->text, "");
}

TEST(RunSignInAndWait, ReportsACommandOrStartFailure) {
  test::TempDir dir;
  const DataLayout layout(dir.path());
  const Result<platform::SpawnRequest> no_command = Error{"could not find VelkaClient: gone"};
  const auto without = run_sign_in_and_wait(layout, no_command);
  ASSERT_FALSE(without.ok());
  EXPECT_EQ(without.error(), "could not find VelkaClient: gone");

  const std::filesystem::path missing = dir.path() / "missing";
  const auto unstartable = run_sign_in_and_wait(layout, platform::SpawnRequest{.program = missing});
  ASSERT_FALSE(unstartable.ok());
  EXPECT_EQ(unstartable.error(),
            "could not open the sign in window: " + missing_program_text(missing));
}

}  // namespace
}  // namespace velka
