// The log reading when memory runs short. This program replaces the global allocation
// functions with ones that refuse blocks over a limit the test sets, as a system short of
// memory does; the sanitizers' own never throw, they end the process. It is a program of its
// own so that every other test keeps the sanitizers' allocation checks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include "harness/temp_dir.h"
#include "logs/game_logs.h"
#include "logs/log_tracker.h"

namespace {

std::atomic<std::size_t> largest_allowed{static_cast<std::size_t>(-1)};

void* allocate(std::size_t size) {
  if (size > largest_allowed.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* allocate_or_null(std::size_t size) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_or_null(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace velka {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// No block over 16 MiB while it lives.
class SmallMemory {
 public:
  SmallMemory() { largest_allowed = 16u << 20; }
  ~SmallMemory() { largest_allowed = static_cast<std::size_t>(-1); }
  SmallMemory(const SmallMemory&) = delete;
  SmallMemory& operator=(const SmallMemory&) = delete;
};

class AllocationFailure : public ::testing::Test {
 protected:
  // An older log naming real.example, and a newer one of 40 MiB, under the size cap but over
  // what memory will give, naming big.example.
  AllocationFailure() {
    fs::create_directories(logs());
    std::ofstream(logs() / "2024-05-01-1.log") << "Connecting to real.example, 25565\n";
    fs::last_write_time(logs() / "2024-05-01-1.log",
                        fs::file_time_type::clock::now() - std::chrono::hours(24));
    std::ofstream(logs() / "latest.log")
        << "Connecting to big.example, 25565\n" << std::string(40 << 20, 'x') << "\n";
  }
  fs::path logs() const { return dir_.path() / "logs"; }

  test::TempDir dir_;
};

TEST_F(AllocationFailure, ALogMemoryCannotHoldIsLeftOut) {
  const SmallMemory small;
  EXPECT_EQ(last_visited_server(logs()), "real.example");
  const GameLogs read = analyze_game_logs(logs());
  ASSERT_EQ(read.files.size(), 1u);
  EXPECT_EQ(read.files[0].name, "2024-05-01-1.log");
}

TEST_F(AllocationFailure, TheTrackerLoadsWhatMemoryCanHold) {
  const SmallMemory small;
  LogTrackerState tracker;
  open_log_tracker(tracker, logs());
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  do {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the load never ended";
    std::this_thread::sleep_for(1ms);
    refresh_log_search(tracker);
  } while (log_tracker_working(tracker));
  ASSERT_TRUE(tracker.game_logs);
  EXPECT_EQ(tracker.game_logs->files.size(), 1u);
  EXPECT_EQ(tracker.log_server, "real.example");
}

}  // namespace
}  // namespace velka
