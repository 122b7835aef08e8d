// Closing the launcher window never waits on the network: a start-up refresh whose token
// endpoint never answers is abandoned, and the process ends at once.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/stored_sign_in.h"
#include "harness/gui_fixture.h"
#include "harness/http_server.h"
#include "harness/run_process.h"
#include "harness/temp_dir.h"
#include "platform/user_seal.h"
#include "util/base64.h"
#include "util/clock.h"

namespace velka::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A token endpoint that takes every request and answers none until the test is over.
class StalledTokenEndpoint {
 public:
  StalledTokenEndpoint() {
    http_.server().Post("/token", [state = state_](const httplib::Request&, httplib::Response&) {
      std::unique_lock lock(state->mutex);
      ++state->requests;
      state->changed.notify_all();
      state->changed.wait(lock, [&state] { return state->released; });
    });
  }
  ~StalledTokenEndpoint() {
    {
      const std::lock_guard lock(state_->mutex);
      state_->released = true;
    }
    state_->changed.notify_all();
  }

  bool wait_for_request(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [this] { return state_->requests > 0; });
  }

  std::vector<std::string> endpoints() const {
    const std::string base = http_.base_url();
    return {base + "/authorize", base + "/desktop", base + "/token",  base + "/user",
            base + "/xsts",      base + "/login",   base + "/profile"};
  }

 private:
  // Shared with the handler, which may still be leaving it when the test's values go.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    int requests = 0;
    bool released = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  HttpServer http_;
};

class WindowExit : public GuiTest {
 protected:
  // A stored sign-in that expires within the hour, sealed with the key the window's own
  // process will find, so the window refreshes it as it starts.
  void store_expiring_sign_in(const CleanEnvironment& env) {
    const fs::path key_folder = fs::path(*env.get("XDG_DATA_HOME")) / "velka-client";
    const auto sealed = platform::seal_for_user("refresh", key_folder);
    ASSERT_TRUE(sealed) << sealed.error();
    const MsAccount expiring{"Steve", "0123456789abcdef0123456789abcdef", "token",
                             unix_now_seconds() + 600, base64_encode(*sealed)};
    ASSERT_TRUE(save_account(expiring, fs::path(*env.get("VKCLIENT_HOME")) / "account.json"));
  }

  TempDir home_;
};

TEST_F(WindowExit, ClosingDuringAStalledRefreshEndsTheProcessAtOnce) {
  auto env = CleanEnvironment::for_home(home_);
  env.set("SDL_AUDIODRIVER", "dummy");
  display().apply_to(env);
  store_expiring_sign_in(env);
  StalledTokenEndpoint microsoft;

  std::vector<std::string> argv{VELKA_WINDOW_CHILD};
  for (const std::string& endpoint : microsoft.endpoints()) argv.push_back(endpoint);
  RunningProcess window(argv, env);
  ASSERT_TRUE(display().wait_for_window("Velka Client", 60s, window.pid())) << window.stderr_text();
  ASSERT_TRUE(microsoft.wait_for_request(60s)) << "the start-up refresh asks the token endpoint";

  const auto asked_to_close = std::chrono::steady_clock::now();
  ASSERT_TRUE(display().close_window_politely("Velka Client", window.pid()));
  // The agent would wait 90 s for a silent server; this bound is far below that, and
  // generous for a machine whose every core is busy.
  const auto status = window.wait_for_exit(30s);
  const auto took = std::chrono::steady_clock::now() - asked_to_close;
  ASSERT_TRUE(status.has_value()) << "the window waited on the network";
  EXPECT_EQ(status->exit_code, 0) << window.stderr_text();
  // The figure, for people to look at; speed is asserted nowhere.
  std::printf(
      "closed to exited: %lld ms\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

}  // namespace
}  // namespace velka::test
