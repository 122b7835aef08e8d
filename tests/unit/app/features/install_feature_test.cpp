#include "app/features/install_feature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "install/install_check.h"
#include "install/installer.h"
#include "tools/make_install_fixture.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
  return read_whole_file(path).value_or("<missing>");
}

// The install feature of a window over a data folder that the fixture's server can fill.
class InstallFeatureTest : public ::testing::Test {
 protected:
  InstallFeatureTest() {
    test::InstallFixtureShape shape;
    shape.java_program = VELKA_FAKE_JAVA;
    server = std::make_unique<test::InstallFixtureServer>(shape);
    shared.settings_file = root() / "vkclient.json";
  }

  fs::path root() const { return temp.path() / "data"; }
  InstallFeature feature() const { return InstallFeature(server->fixture().context(root())); }

  // Polls as the window's frames would, until the check has answered.
  bool poll_check_until_answered(InstallFeature& install) {
    const auto give_up = std::chrono::steady_clock::now() + 2min;
    while (std::chrono::steady_clock::now() < give_up) {
      const bool ready = install.poll_check(shared);
      if (install.state() != InstallState::checking) return ready;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the check never answered";
    return false;
  }

  std::optional<bool> poll_job_until_done(InstallFeature& install) {
    const auto give_up = std::chrono::steady_clock::now() + 2min;
    while (std::chrono::steady_clock::now() < give_up) {
      if (const std::optional<bool> succeeded = install.poll_job(shared)) return succeeded;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the install job never ended";
    return std::nullopt;
  }

  std::unique_ptr<test::InstallFixtureServer> server;
  test::TempDir temp;
  SharedState shared;
};

TEST_F(InstallFeatureTest, AFirstRunWaitsForThePlayer) {
  InstallFeature install = feature();
  EXPECT_EQ(install.state(), InstallState::checking);
  install.start_check(shared.config);
  EXPECT_FALSE(poll_check_until_answered(install));
  EXPECT_EQ(install.state(), InstallState::needs_install);
  EXPECT_FALSE(install.install_busy()) << "no stamp: nothing was installed to repair";
  EXPECT_EQ(server->requests(), 0u);
}

// A stamp that the folder does not bear out is a damaged install: it is repaired at once,
// and the repair's success stores the stamp of the settings then in use.
TEST_F(InstallFeatureTest, ADamagedInstallIsRepairedAtOnce) {
  shared.config.installed = "stale";
  InstallFeature install = feature();
  install.start_check(shared.config);
  EXPECT_FALSE(poll_check_until_answered(install));
  EXPECT_EQ(install.state(), InstallState::needs_install);
  EXPECT_TRUE(install.install_busy());

  shared.config.ram_mb = 6144;  // a change made while the job runs is kept
  EXPECT_EQ(poll_job_until_done(install), std::optional<bool>(true));
  EXPECT_FALSE(install.install_busy());
  EXPECT_EQ(install.state(), InstallState::ready);
  EXPECT_EQ(shared.config.installed, install_stamp(shared.config, server->fixture().mods));
  const std::string saved = read_file(shared.settings_file);
  EXPECT_NE(saved.find(shared.config.installed), std::string::npos) << saved;
  EXPECT_NE(saved.find("6144"), std::string::npos) << saved;
  ASSERT_TRUE(shared.status.has_value());
  EXPECT_FALSE(shared.status->is_error);
  EXPECT_TRUE(shared.status->text.starts_with("ready, ")) << shared.status->text;
  EXPECT_TRUE(shared.status->text.ends_with(" written")) << shared.status->text;

  // The next window start finds it ready.
  InstallFeature next = feature();
  next.start_check(shared.config);
  EXPECT_TRUE(poll_check_until_answered(next));
  EXPECT_EQ(next.state(), InstallState::ready);
}

TEST_F(InstallFeatureTest, AFailedInstallShowsItsErrorInTheLanguage) {
  fs::create_directories(temp.path());
  std::ofstream(root()) << "a file where the data folder belongs";
  shared.set_language(UiLanguage::fr_fr);
  InstallFeature install = feature();
  ASSERT_TRUE(install.start_install(shared.config, /*deep=*/false));
  EXPECT_FALSE(install.start_install(shared.config, /*deep=*/true)) << "one job at a time";

  EXPECT_EQ(poll_job_until_done(install), std::optional<bool>(false));
  EXPECT_EQ(install.state(), InstallState::needs_install);
  ASSERT_TRUE(shared.status.has_value());
  EXPECT_TRUE(shared.status->is_error);
  EXPECT_TRUE(
      shared.status->text.starts_with("échec de l'installation : create " + root().string() + ": "))
      << shared.status->text;
  EXPECT_TRUE(shared.config.installed.empty());
  EXPECT_FALSE(fs::exists(shared.settings_file)) << "a failure saves nothing";
}

// An install of the data folder started elsewhere (the command line, here on a thread of
// this process) owns the folder until it ends: the window's job refuses at once and says so
// in the status line, and the first install goes on to its end undisturbed.
TEST_F(InstallFeatureTest, AnInstallOfTheFolderAlreadyUnderWayIsRefused) {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  bool released = false;
  server->on_request([&](const std::string&) {
    std::unique_lock lock(mutex);
    held = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  });
  Status first_result = fail("not ended");
  std::thread first([&] {
    InstallProgress progress;
    first_result = run_install(shared.config, progress, false, server->fixture().context(root()));
  });
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 2min, [&] { return held; }));
  }

  InstallFeature install = feature();
  ASSERT_TRUE(install.start_install(shared.config, /*deep=*/false));
  EXPECT_EQ(poll_job_until_done(install), std::optional<bool>(false));
  ASSERT_TRUE(shared.status.has_value());
  EXPECT_TRUE(shared.status->is_error);
  EXPECT_EQ(shared.status->text, "install failed: the data folder " + root().string() +
                                     " is being installed by another launcher window or "
                                     "command line");
  {
    const std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  first.join();
  server->on_request(nullptr);
  EXPECT_TRUE(first_result.ok()) << first_result.error();

  // Its end let the folder go.
  ASSERT_TRUE(install.start_install(shared.config, /*deep=*/false));
  EXPECT_EQ(poll_job_until_done(install), std::optional<bool>(true));
}

}  // namespace
}  // namespace velka
