// A system with no thread to give: this program's own pthread_create stands in for the C
// library's and refuses, on the threads a test marks, as a system at its thread limit does.
// Every thread the launcher starts, std::thread's included, is started through it. It is a
// program of its own, as the replacement holds for the whole process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "app/features/install_feature.h"
#include "app/features/launch_feature.h"
#include "app/overlays/perf_check.h"
#include "harness/temp_dir.h"
#include "install/fetcher.h"
#include "install/install_job.h"
#include "install/installer.h"
#include "logs/log_tracker.h"
#include "tools/make_install_fixture.h"
#include "unit/launch/stand_in_support.h"
#include "util/sha1.h"

namespace {

// Starts this thread may still make before every further one is refused.
thread_local int starts_allowed = INT_MAX;

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  if (starts_allowed <= 0) return EAGAIN;
  if (starts_allowed != INT_MAX) --starts_allowed;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  return next(thread, attributes, start, argument);
}

namespace velka {
namespace {

namespace fs = std::filesystem;
const std::string refused = "Resource temporarily unavailable";

// While it lives, the calling thread may start `allowed` threads and no more.
class ThreadLimit {
 public:
  explicit ThreadLimit(int allowed) { starts_allowed = allowed; }
  ~ThreadLimit() { starts_allowed = INT_MAX; }
  ThreadLimit(const ThreadLimit&) = delete;
  ThreadLimit& operator=(const ThreadLimit&) = delete;
};

std::string sha1_of(std::string_view bytes) {
  Sha1 digest;
  digest.update(bytes);
  return digest.finish();
}

// A batch of eight workers gets fewer, or none: the calling thread and those started fetch
// every item, and the batch's error says why workers are missing.
TEST(ThreadStartFailure, AFetchBatchDoesItsItemsAndFailsWithTheReason) {
  for (const int allowed : {0, 3}) {
    test::TempDir dir;
    std::vector<DownloadItem> items;
    for (int i = 0; i < 40; ++i) {
      const std::string bytes = "file " + std::to_string(i);
      const fs::path source = dir.path() / "official" / std::to_string(i);
      fs::create_directories(source.parent_path());
      std::ofstream(source, std::ios::binary) << bytes;
      items.push_back({.size = bytes.size(),
                       .path = dir.path() / "game" / std::to_string(i),
                       .sha1 = sha1_of(bytes),
                       .copy_from = source,
                       .url = std::nullopt});
    }
    InstallProgress progress;
    Status result;
    {
      const ThreadLimit limit(allowed);
      result = fetch_all(items, progress, false);
    }
    ASSERT_FALSE(result.ok()) << allowed;
    EXPECT_EQ(result.error(), "cannot start a download worker: " + refused) << allowed;
    EXPECT_EQ(progress.done, items.size()) << allowed;
    for (const DownloadItem& item : items) EXPECT_TRUE(is_present(item.path, item.size));
  }
}

// A loopback server with one install fixture and a data folder for it.
class InstallWithoutThreads : public ::testing::Test {
 protected:
  static test::InstallFixtureShape shape() {
    test::InstallFixtureShape shape;
    shape.java_program = fs::path(VELKA_SOURCE_DIR) / "tests" / "tools" / "fake_java.sh";
    return shape;
  }
  InstallContext context() const { return server.fixture().context(temp.path() / "data"); }

  test::InstallFixtureServer server{shape()};
  test::TempDir temp;
};

// The install's own threads, its checks ahead and its fetch workers: the install fails with
// the reason and the process goes on; the next install, with threads, completes.
TEST_F(InstallWithoutThreads, TheInstallFailsWithTheReasonAndTheNextOneCompletes) {
  InstallProgress progress;
  Status result;
  {
    const ThreadLimit limit(0);
    result = run_install(default_config(), progress, false, context());
  }
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("cannot start a download worker: " + refused), std::string::npos)
      << result.error();
  InstallProgress again;
  EXPECT_TRUE(run_install(default_config(), again, false, context()).ok());
  EXPECT_EQ(again.stage(), "Done");
}

// The window's install job, whose thread cannot be started, gives the reason as its result.
TEST_F(InstallWithoutThreads, TheInstallJobGivesTheReasonAsItsResult) {
  InstallJob job;
  {
    const ThreadLimit limit(0);
    ASSERT_TRUE(start_install_job(job, default_config(), false, context()));
  }
  const std::optional<Status> result = take_install_result(job);
  ASSERT_TRUE(result.has_value());
  ASSERT_FALSE(result->ok());
  EXPECT_EQ(result->error(), "cannot start the install: " + refused);
  EXPECT_TRUE(job.progress->finished);
}

// The window's start-up check, whose thread cannot be started, finds the game needing an
// install; with an install stamp stored, the repair it starts shows why it cannot run.
TEST_F(InstallWithoutThreads, TheWindowsCheckWantsAnInstallThatShowsTheReason) {
  SharedState shared;
  shared.settings_file = temp.path() / "data" / "vkclient.json";
  shared.config.installed = "stamp";
  InstallFeature install(context());
  const ThreadLimit limit(0);
  install.start_check(shared.config);
  EXPECT_FALSE(install.poll_check(shared));
  EXPECT_EQ(install.state(), InstallState::needs_install);
  EXPECT_EQ(install.poll_job(shared), std::optional<bool>(false));
  ASSERT_TRUE(shared.status.has_value());
  EXPECT_TRUE(shared.status->is_error);
  EXPECT_NE(shared.status->text.find("cannot start the install: " + refused), std::string::npos)
      << shared.status->text;
}

// A launch controller whose game, the stand-in, is pre-started and then handed over while
// the window keeps open.
class HandOffWithoutThreads : public ::testing::Test {
 protected:
  HandOffWithoutThreads() {
    environment.set("STAND_IN_LIMIT_MS", "60000");
    shared.settings_file = folder.root() / "vkclient.json";
    shared.config.java_path = VELKA_STAND_IN_GAME;
    shared.config.preload = "on";
    shared.config.keep_open = true;
    LaunchWindowHooks hooks;
    hooks.hide = [this] { ++hides; };
    hooks.waiter.show_and_raise = [this] { ++shows; };
    launch.set_window(std::move(hooks));
  }
  ~HandOffWithoutThreads() override {
    launch.stop_handed_over_game();
    launch.on_window_closing();
  }
  HandOffWithoutThreads(const HandOffWithoutThreads&) = delete;
  HandOffWithoutThreads& operator=(const HandOffWithoutThreads&) = delete;

  LaunchServices services() {
    const auto player = [] { return test::identity_named("Steve"); };
    return {.launch_context = launch_context(DataLayout(folder.root())),
            .total_memory = [] { return std::optional<std::uint64_t>(); },
            .install_state = [] { return InstallState::ready; },
            .install_busy = [] { return false; },
            .start_install = [] {},
            .fresh_session = [player]() -> SessionAnswer { return player(); },
            .current_identity = [player]() -> Result<LaunchIdentity> { return player(); },
            .warm_file_cache = [](const CancelToken&) {}};
  }

  test::StandInFolder folder;
  test::ScopedEnvironment environment;
  SharedState shared;
  LaunchFeature launch{shared, services(), Clock{}};
  int hides = 0;
  std::atomic<int> shows = 0;
};

// The window hides once the game has shown itself; with no waiter to bring it back when
// the game ends, it shows again at once and says why.
TEST_F(HandOffWithoutThreads, TheHiddenWindowShowsAgainWithTheReason) {
  launch.on_found_installed();
  ASSERT_NE(launch.game_process_id(), 0U);
  launch.press_play();
  ASSERT_TRUE(launch.loading());
  {
    const ThreadLimit limit(0);
    ASSERT_TRUE(test::wait_until([&] {
      launch.poll();
      return launch.handed_off();
    }));
  }
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(shows, 1);
  ASSERT_TRUE(shared.status.has_value());
  EXPECT_TRUE(shared.status->is_error);
  EXPECT_EQ(shared.status->text, "cannot watch the game: " + refused);
}

// The log tracker with no thread to read or search the logs on says why in place of its
// count line; with threads again, the next load and the next search run and the text goes.
TEST(ThreadStartFailure, TheLogTrackerSaysWhyItCannotReadOrSearchTheLogs) {
  test::TempDir dir;
  const fs::path logs_dir = dir.path() / "logs";
  fs::create_directories(logs_dir);
  std::ofstream(logs_dir / "latest.log") << "[12:00:00] [Render thread/ERROR]: an error\n";
  LogTrackerState tracker;
  const auto poll_until_idle = [&tracker] {
    return test::wait_until([&tracker] {
      refresh_log_search(tracker);
      return !log_tracker_working(tracker);
    });
  };
  {
    const ThreadLimit limit(0);
    open_log_tracker(tracker, logs_dir);
  }
  ASSERT_TRUE(poll_until_idle());
  EXPECT_EQ(log_tracker_error(tracker), "cannot read the logs: " + refused);
  EXPECT_EQ(tracker.game_logs, nullptr);

  reload_logs(tracker, logs_dir);
  ASSERT_TRUE(poll_until_idle());
  EXPECT_NE(tracker.game_logs, nullptr);
  EXPECT_EQ(log_tracker_error(tracker), std::nullopt);

  tracker.log_query = "error";
  {
    const ThreadLimit limit(0);
    refresh_log_search(tracker);
  }
  ASSERT_TRUE(poll_until_idle());
  EXPECT_EQ(log_tracker_error(tracker), "cannot search the logs: " + refused);

  tracker.log_query = "an error";
  ASSERT_TRUE(poll_until_idle());
  EXPECT_EQ(log_tracker_error(tracker), std::nullopt);
  EXPECT_EQ(tracker.log_match_count, 1U);
}

// The performance check with no thread for its probe has nothing to measure: the error
// says why and no probe is kept; with threads again, the next opening measures.
TEST(ThreadStartFailure, ThePerformanceCheckSaysWhyItCannotMeasure) {
  test::TempDir home;
  PerfCheck check{DataLayout(home.path())};
  Status followed;
  {
    const ThreadLimit limit(0);
    followed = check.follow(true, default_config(), 0);
  }
  ASSERT_FALSE(followed.ok());
  EXPECT_EQ(followed.error(), "cannot start the performance check: " + refused);
  EXPECT_FALSE(check.running());
  EXPECT_EQ(check.stopping(), 0U);

  EXPECT_TRUE(check.follow(true, default_config(), 0).ok());
  EXPECT_TRUE(check.running());
  check.stop();
  EXPECT_TRUE(check.ended_by(std::chrono::steady_clock::now() + std::chrono::seconds(30)));
}

}  // namespace
}  // namespace velka
