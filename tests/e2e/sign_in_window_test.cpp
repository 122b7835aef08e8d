/*
 * End-to-end tests that run the sign-in process against a loopback HTTP server standing in for the
 * Microsoft sign-in page and the token chain, then check its exit code, the one-line login result
 * file and the stored account. LoopbackMicrosoft registers the routes in its constructor and
 * records queries, cookies and token bodies under one mutex, because the server thread writes them
 * while the test reads them. Tests change its behaviour before starting the child: where the
 * sign-in page redirects, whether the token request fails, or whether the profile reply is held.
 * SignInWindow joins a temporary home, the GUI display and the server. SignInWithoutWindow covers
 * failures that happen before any window appears.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "accounts/sign_in_parent.h"
#include "accounts/stored_sign_in.h"
#include "harness/gui_fixture.h"
#include "harness/http_server.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "settings/data_home.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Used to find the child's window on the display, both for the size and paint checks and for the
// polite close.
constexpr char window_title[] = "Sign in to Velka Client";
constexpr char old_account[] = R"({"name":"Alex"})";
// No stdin and a 90 second limit, shared by run_child and the run_executable and run_program calls
// below.
const RunOptions sign_in_run{.stdin_text = std::nullopt, .timeout = 90s};

// Only the permission bits are returned, so 0600 and 0700 compare directly; a failed stat gives 0,
// so a missing path never matches an expected mode.
unsigned file_mode(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// A missing file reads as "<missing>" rather than empty, so it cannot pass an equality check
// against an empty or expected line.
std::string text_of(const fs::path& file) {
  return read_whole_file(file).value_or("<missing>");
}

// The Microsoft sign-in page and the five services of the token chain on one loopback
// server. The sign-in page hops through an address that carries the desktop redirect page
// further on, then redirects to that page with the query the test chose; it sets one cookie
// with a lifetime and one without.
class LoopbackMicrosoft {
 public:
  // Every handler that touches the recorded state or the settings takes mutex_ first, since
  // handlers run on the server thread while the test calls the setters and getters.
  LoopbackMicrosoft() {
    auto& server = http_.server();
    server.Get("/oauth20_authorize.srf", [this](const httplib::Request& request,
                                                httplib::Response& response) {
      const std::lock_guard lock(mutex_);
      authorize_queries_.push_back(raw_query(request));
      // The Cookie header is empty on a first run; the restart test checks what the second run
      // sends.
      cookies_seen_.push_back(request.get_header_value("Cookie"));
      // One cookie has Max-Age and so persists across runs; the other has no lifetime and should
      // be dropped when the process ends.
      response.set_header("Set-Cookie", "kept=1; Max-Age=3600; Path=/");
      response.set_header("Set-Cookie", "session_only=1; Path=/");
      // With no redirect query the page is left open; it is white with a dark heading, which is
      // what shows_the_test_page looks for.
      if (!redirect_query_) {
        response.set_content("<html><body><h1>Sign in test page</h1></body></html>", "text/html");
        return;
      }
      // The next parameter is not read back; the hop route builds its target from redirect_page()
      // itself.
      response.set_redirect(base() + "/hop?next=" + redirect_page());
    });
    server.Get("/hop", [this](const httplib::Request&, httplib::Response& response) {
      const std::lock_guard lock(mutex_);
      // With the default query this redirects to base +
      // "/oauth20_desktop.srf?code=M.C5%2Fab%3D&lc=1033", which the child is expected to catch.
      response.set_redirect(redirect_page() + "?" + *redirect_query_);
    });
    server.Post("/oauth20_token.srf", [this](const httplib::Request& request,
                                             httplib::Response& response) {
      const std::lock_guard lock(mutex_);
      token_bodies_.push_back(request.body);
      // Any status can be set; JSON is declared only for 200, and other replies are plain text
      // that the child copies into its error line.
      response.status = token_status_;
      response.set_content(token_reply_, token_status_ == 200 ? "application/json" : "text/plain");
    });
    // These three steps always succeed with fixed tokens and user hashes.
    reply_json("/user/authenticate",
               R"({"Token":"user-token","DisplayClaims":{"xui":[{"uhs":"hash-u"}]}})");
    reply_json("/xsts/authorize",
               R"({"Token":"xsts-token","DisplayClaims":{"xui":[{"uhs":"hash-x"}]}})");
    reply_json("/authentication/login_with_xbox",
               R"({"access_token":"game-token","expires_in":86400})");
    server.Get("/minecraft/profile", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      // wait_for releases the lock while waiting, so release_profile can take it. The predicate
      // ends the wait once hold_profile_ is false, or after 60 seconds at most.
      if (hold_profile_) released_.wait_for(lock, 60s, [this] { return !hold_profile_; });
      response.set_content(R"({"id":"0123456789abcdef0123456789abcdef","name":"Steve"})",
                           "application/json");
    });
  }

  // None: the sign-in page stays open and never redirects.
  void redirect_with(std::optional<std::string> query) {
    const std::lock_guard lock(mutex_);
    redirect_query_ = std::move(query);
  }
  void fail_token_request(int status, std::string body) {
    const std::lock_guard lock(mutex_);
    token_status_ = status;
    token_reply_ = std::move(body);
  }
  // The profile request waits until `release_profile`.
  void hold_profile() {
    const std::lock_guard lock(mutex_);
    hold_profile_ = true;
  }
  void release_profile() {
    {
      const std::lock_guard lock(mutex_);
      hold_profile_ = false;
    }
    // Notifying after the lock is dropped lets the waiting handler reacquire the mutex at once.
    released_.notify_all();
  }

  std::string redirect_page() const { return base() + "/oauth20_desktop.srf"; }

  // The arguments of the test build of the sign-in process.
  std::vector<std::string> child_arguments() const {
    // Seven addresses follow "--ms-login" in this order; the missing-module test passes the same
    // count of addresses.
    return {"--ms-login",
            base() + "/oauth20_authorize.srf",
            redirect_page(),
            base() + "/oauth20_token.srf",
            base() + "/user/authenticate",
            base() + "/xsts/authorize",
            base() + "/authentication/login_with_xbox",
            base() + "/minecraft/profile"};
  }

  // Each getter returns a copy taken under the lock, a snapshot the server thread cannot change
  // underneath.
  std::vector<std::string> authorize_queries() const { return locked(authorize_queries_); }
  std::vector<std::string> cookies_seen() const { return locked(cookies_seen_); }
  std::vector<std::string> token_bodies() const { return locked(token_bodies_); }

 private:
  std::string base() const { return http_.base_url(); }

  // The query is taken raw from the target, not decoded, so tests see the exact percent-encoding
  // the child sent; a target without '?' gives "".
  static std::string raw_query(const httplib::Request& request) {
    const auto mark = request.target.find('?');
    return mark == std::string::npos ? "" : request.target.substr(mark + 1);
  }

  void reply_json(const std::string& path, std::string body) {
    // The body is captured by value, so each route keeps its own fixed reply and needs no lock.
    http_.server().Post(path, [body](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, "application/json");
    });
  }

  std::vector<std::string> locked(const std::vector<std::string>& values) const {
    const std::lock_guard lock(mutex_);
    return values;
  }

  mutable std::mutex mutex_;
  std::condition_variable released_;
  // The code holds an encoded slash and equals sign; the first test expects the same encoded form
  // in the token body.
  std::optional<std::string> redirect_query_ = "code=M.C5%2Fab%3D&lc=1033";
  int token_status_ = 200;
  std::string token_reply_ = R"({"access_token":"ms-access","refresh_token":"ms-refresh"})";
  bool hold_profile_ = false;
  std::vector<std::string> authorize_queries_;
  std::vector<std::string> cookies_seen_;
  std::vector<std::string> token_bodies_;
  HttpServer http_;  // last: its thread stops before the state it reads goes
};

fs::path sign_in_child() {
  return VELKA_SIGN_IN_CHILD;
}

// The folder is created on each call, so a screenshot can be saved before any assertion.
fs::path screenshot_path(const std::string& name) {
  const fs::path folder = VELKA_SCREENSHOT_DIR;
  fs::create_directories(folder);
  return folder / (name + ".png");
}

// The test page is painted: mostly white, with its dark heading.
bool shows_the_test_page(const RgbaImage& screen, const WindowGeometry& window) {
  // Pixels are counted over the window rectangle in screen coordinates: white within 8, dark
  // within 60. For a 560 by 720 window (403200 pixels), more than 201600 must be white and at
  // least one dark.
  std::size_t white = 0;
  std::size_t dark = 0;
  for (int y = window.y; y < window.y + window.height; ++y) {
    for (int x = window.x; x < window.x + window.width; ++x) {
      const Rgb pixel =
          pixel_at(screen, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      if (colors_near(pixel, {255, 255, 255}, 8)) ++white;
      if (colors_near(pixel, {0, 0, 0}, 60)) ++dark;
    }
  }
  const auto area =
      static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height);
  return white * 2 > area && dark > 0;
}

class SignInWindow : public GuiTest {
 protected:
  // The environment points at the temporary home and carries the test display's settings.
  CleanEnvironment environment() {
    auto env = CleanEnvironment::for_home(home_);
    return display().apply_to(env);
  }
  std::vector<std::string> child_argv() {
    std::vector<std::string> argv = {sign_in_child().string()};
    for (auto& arg : microsoft_.child_arguments()) argv.push_back(std::move(arg));
    return argv;
  }
  ProcessResult run_child(const CleanEnvironment& env) {
    return run_program(child_argv(), env, sign_in_run);
  }
  ProcessResult run_child() { return run_child(environment()); }

  // The fixture reads the same data folder under the temporary home that the child writes into.
  DataLayout layout() const { return DataLayout(home_.path() / "data"); }
  std::string login_result() const { return text_of(layout().login_result_path()); }

  TempDir home_;
  LoopbackMicrosoft microsoft_;
};

TEST_F(SignInWindow, CatchesTheRedirectRunsTheChainAndStoresTheAccount) {
  const auto result = run_child();
  EXPECT_EQ(result.status.exit_code, 0) << result;
  EXPECT_EQ(login_result(), "ok Steve");

  const auto account = load_account(layout().account_json_path());
  ASSERT_TRUE(account.has_value()) << text_of(layout().account_json_path());
  EXPECT_EQ(account->name, "Steve");
  EXPECT_EQ(account->uuid, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(account->access_token, "game-token");
  EXPECT_FALSE(account->refresh_protected.empty());
  // The account file is private to the owner, and so is the web data folder.
  EXPECT_EQ(file_mode(layout().account_json_path()), 0600u);
  EXPECT_EQ(file_mode(layout().webview_dir()), 0700u);
  // Without the debug variable no debug file is written.
  EXPECT_FALSE(fs::exists(layout().logs_dir() / "login-debug.txt"));

  // The window started at the authorize address, and the code it caught (percent-decoded
  // from the redirect) went to the token request.
  const auto queries = microsoft_.authorize_queries();
  ASSERT_EQ(queries.size(), 1u);
  // rfind with position 0 is a starts-with check: the query must begin with client_id.
  EXPECT_EQ(queries[0].rfind("client_id=", 0), 0u) << queries[0];
  EXPECT_NE(queries[0].find("&response_type=code&scope=service%3A%3A"), std::string::npos);
  EXPECT_NE(queries[0].find("&redirect_uri=http%3A%2F%2F127.0.0.1%3A"), std::string::npos);
  const auto bodies = microsoft_.token_bodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NE(bodies[0].find("&code=M.C5%2Fab%3D&grant_type=authorization_code&"), std::string::npos)
      << bodies[0];
}

// All three cases reuse one home and server; none may create an account or reach the token
// request, which the final check covers over all runs.
TEST_F(SignInWindow, ARefusalOrAMissingCodeEndsWithCodeTwo) {
  struct Case {
    const char* query;
    const char* line;
  };
  // An explicit error reads as a cancel, while a missing code and an empty code both read as no
  // code.
  const std::vector<Case> cases = {
      {"error=access_denied&error_description=The+user+has+denied+access",
       "error sign in cancelled"},
      {"lc=1033&state=1", "error Microsoft returned no code"},
      {"code=&state=1", "error Microsoft returned no code"},
  };
  for (const Case& c : cases) {
    microsoft_.redirect_with(c.query);
    const auto result = run_child();
    EXPECT_EQ(result.status.exit_code, 2) << c.query << "\n" << result;
    EXPECT_EQ(login_result(), c.line) << c.query;
    EXPECT_FALSE(fs::exists(layout().account_json_path())) << c.query;
  }
  EXPECT_TRUE(microsoft_.token_bodies().empty());
}

TEST_F(SignInWindow, APoliteCloseEndsWithCodeTwo) {
  microsoft_.redirect_with(std::nullopt);
  RunningProcess child(child_argv(), environment());
  ASSERT_TRUE(display().wait_for_window(window_title, 60s, child.pid())) << child.stderr_text();

  // The window must reach exactly 560 by 720; the returned geometry is then used to locate the
  // painted page.
  const auto geometry = display().wait_for_window_size(window_title, 560, 720, 60s, child.pid());
  ASSERT_TRUE(geometry.has_value());
  EXPECT_EQ(geometry->width, 560);
  EXPECT_EQ(geometry->height, 720);
  // The last screen is returned even if the match times out, so the screenshot is saved before the
  // assertion.
  const auto painted = display().wait_for_screen(
      [&](const RgbaImage& screen) { return shows_the_test_page(screen, *geometry); }, 60s);
  save_png(painted.screen, screenshot_path("sign_in_window"));
  EXPECT_TRUE(painted.matched) << "the sign-in page was not painted";

  // A polite close must end the process with exit code 2 and its own result line.
  ASSERT_TRUE(display().close_window_politely(window_title, child.pid()));
  const auto status = child.wait_for_exit(30s);
  ASSERT_TRUE(status.has_value()) << child.stderr_text();
  EXPECT_EQ(status->exit_code, 2) << child.stderr_text();
  EXPECT_EQ(login_result(), "error sign in window closed");
}

TEST_F(SignInWindow, AChainErrorEndsWithCodeOneAndKeepsTheStoredAccount) {
  fs::create_directories(layout().root());
  // A prior account is written first, so a failed chain can be shown to leave it byte for byte.
  std::ofstream(layout().account_json_path()) << old_account;
  microsoft_.fail_token_request(400, "invalid_grant: the code has expired");

  const auto result = run_child();
  EXPECT_EQ(result.status.exit_code, 1) << result;
  EXPECT_EQ(login_result(), "error HTTP 400: invalid_grant: the code has expired");
  EXPECT_EQ(text_of(layout().account_json_path()), old_account);
}

TEST_F(SignInWindow, ASignInThatCannotBeSavedIsAFailure) {
  // A directory at the account file's path makes saving fail after an otherwise good chain.
  fs::create_directories(layout().account_json_path());
  const auto result = run_child();
  EXPECT_EQ(result.status.exit_code, 1) << result;
  EXPECT_EQ(login_result().rfind("error could not save the sign in: ", 0), 0u) << login_result();
}

TEST_F(SignInWindow, ACookieWithALifetimeSurvivesARestart) {
  // Both runs share one home. The first sends no cookie, and the second must send only the one
  // with a lifetime.
  ASSERT_EQ(run_child().status.exit_code, 0);
  const auto second = run_child();
  ASSERT_EQ(second.status.exit_code, 0) << second;

  const auto cookies = microsoft_.cookies_seen();
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0], "");
  EXPECT_NE(cookies[1].find("kept=1"), std::string::npos) << cookies[1];
  EXPECT_EQ(cookies[1].find("session_only"), std::string::npos) << cookies[1];
}

TEST_F(SignInWindow, ShowsSigningInWhileTheChainRuns) {
  // Holding the profile reply keeps the chain running long enough to see the "Signing in..."
  // window. It is released whatever the wait returns, so the child can finish.
  microsoft_.hold_profile();
  RunningProcess child(child_argv(), environment());
  const bool shown = display().wait_for_window("Signing in...", 60s, child.pid());
  microsoft_.release_profile();
  EXPECT_TRUE(shown) << child.stderr_text();
  const auto status = child.wait_for_exit(60s);
  ASSERT_TRUE(status.has_value()) << child.stderr_text();
  EXPECT_EQ(status->exit_code, 0) << child.stderr_text();
  EXPECT_EQ(login_result(), "ok Steve");
}

TEST_F(SignInWindow, TheDebugFileHoldsTheLastAddressOnlyWhenAsked) {
  // The process writes the file only into a logs folder that is already there.
  fs::create_directories(layout().logs_dir());
  auto env = environment();
  // An empty value is enough; the variable only has to be set.
  env.set("VKCLIENT_LOGIN_DEBUG", "");
  ASSERT_EQ(run_child(env).status.exit_code, 0);
  const auto debug_file = layout().logs_dir() / "login-debug.txt";
  // The file holds the redirect address the window caught last, query included.
  EXPECT_EQ(text_of(debug_file), microsoft_.redirect_page() + "?code=M.C5%2Fab%3D&lc=1033");
  EXPECT_EQ(file_mode(debug_file), 0600u);
}

// The launcher window's and the command line's way of running the process.
TEST_F(SignInWindow, TheParentStartsTheProcessAndReadsItsResult) {
  // `env -i` gives the child the test's clean environment instead of this process's own.
  std::vector<std::string> args = {"-i"};
  // The child gets only the test environment's entries, followed by its own argument list.
  for (const auto& entry : environment().entries()) args.push_back(entry);
  for (const auto& arg : child_argv()) args.push_back(arg);
  const platform::SpawnRequest command{.program = "/usr/bin/env", .args = args};

  std::optional<platform::ChildProcess> child;
  // The parent starts the child and returns at once with a notice; the result comes from polling
  // the result file.
  const auto notice = open_signin_window(child, false, layout(), UiLanguage::en_us, command);
  ASSERT_EQ(notice, (SignInNotice{"Microsoft sign in window opened", false}));
  std::optional<SignInResult> result;
  // 9000 polls at 10 ms each wait up to 90 seconds, the same limit as sign_in_run.
  for (int attempt = 0; attempt < 9000 && !result; ++attempt) {
    result = poll_sign_in_child(child, layout().login_result_path());
    if (!result) std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(result, (SignInResult{true, "Steve"}));

  // The same command is then run synchronously; a refusal gives exit code 2 and the cancel line.
  microsoft_.redirect_with("error=access_denied");
  const auto run = run_sign_in_and_wait(layout(), command);
  ASSERT_TRUE(run.ok()) << run.error();
  EXPECT_EQ(run->exit_code, 2);
  EXPECT_EQ(run->text, "error sign in cancelled");
}

// Failures before any window shows; no display is needed, and the real executable may run
// here, as it never reaches a page.
class SignInWithoutWindow : public ::testing::Test {
 protected:
  DataLayout layout() const { return DataLayout(home_.path() / "data"); }
  std::string login_result() const { return text_of(layout().login_result_path()); }
  TempDir home_;
};

TEST_F(SignInWithoutWindow, WithoutADisplayTheLineNamesTheToolkitsReason) {
  // No display is applied to this environment, so opening the window fails.
  const auto env = CleanEnvironment::for_home(home_);
  fs::create_directories(layout().logs_dir());
  // A stale success line is written first; the run must replace it with its error.
  std::ofstream(layout().login_result_path()) << "ok Stale";

  const auto result = run_executable({"--ms-login", "ignored", "arguments"}, env, sign_in_run);
  EXPECT_EQ(result.status.exit_code, 1) << result;
  EXPECT_EQ(login_result(), "error could not open the sign in window: Cannot open display:");
}

TEST_F(SignInWithoutWindow, AMissingWebViewModuleNamesWebKitGtk) {
  // The child is copied alone into another folder, so its webview module cannot be loaded beside
  // it.
  const TempDir elsewhere;
  const fs::path lone_child = elsewhere.path() / "velka_sign_in_test_child";
  fs::copy_file(sign_in_child(), lone_child);
  // The copy is made executable for the owner.
  fs::permissions(lone_child, fs::perms::owner_all);

  // Port 9 addresses are never contacted, since loading the module fails first.
  const auto result =
      run_program({lone_child.string(), "--ms-login", "http://127.0.0.1:9/a",
                   "http://127.0.0.1:9/b", "http://127.0.0.1:9/c", "http://127.0.0.1:9/d",
                   "http://127.0.0.1:9/e", "http://127.0.0.1:9/f", "http://127.0.0.1:9/g"},
                  CleanEnvironment::for_home(home_), sign_in_run);
  EXPECT_EQ(result.status.exit_code, 1) << result;
  const std::string line = login_result();
  EXPECT_EQ(line.rfind("error the WebKitGTK runtime is missing or failed (", 0), 0u) << line;
  EXPECT_NE(line.find("libvelka_sign_in_webkit.so"), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with("); it ships with the libwebkit2gtk-4.1-0 package")) << line;
}

TEST_F(SignInWithoutWindow, AWebDataFolderThatCannotBeMadeNamesWebKitGtk) {
  fs::create_directories(layout().root());
  // A plain file where the web data folder belongs stops the folder from being made.
  std::ofstream(layout().webview_dir()) << "not a folder";
  const auto result =
      run_executable({"--ms-login"}, CleanEnvironment::for_home(home_), sign_in_run);
  EXPECT_EQ(result.status.exit_code, 1) << result;
  EXPECT_EQ(login_result().rfind("error the WebKitGTK runtime is missing or failed (", 0), 0u)
      << login_result();
}

}  // namespace
}  // namespace velka::test
