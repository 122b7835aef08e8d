/*
 * Tests parse_process_usage on fixed /proc/<pid>/stat and statm text, and read_process_usage on
 * live processes. Parsing needs a closing parenthesis after the name, a state other than Z and
 * enough fields in both texts. It also needs a page size to turn resident pages into bytes.
 */
#include "platform/process_usage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/system_texts.h"

namespace velka::platform {
namespace {

// Fields 3 to 22 of /proc/<pid>/stat: state, ..., utime 150, stime 50, ..., starttime 777.
constexpr std::string_view stat_tail = " 1 1 1 0 -1 4194560 500 0 0 0 150 50 0 0 20 0 1 0 777 1000";

TEST(ProcessUsage, ReadsTimesStartAndResidentPages) {
  // The name holds parentheses of its own, and the fields after it are still found.
  const std::string stat = "4242 (odd (name) x) S" + std::string(stat_tail) + " 5 6\n";
  const auto usage = parse_process_usage(stat, "5000 300 100 1 0 200 0\n", 4096);
  ASSERT_TRUE(usage);
  // 200 is utime 150 plus stime 50.
  EXPECT_EQ(usage->processor_ticks, 200u);
  EXPECT_EQ(usage->start_ticks, 777u);
  // The second statm field, 300 pages, times the 4096-byte page.
  EXPECT_EQ(usage->resident_bytes, 300u * 4096);
}

TEST(ProcessUsage, EndedOrMisshapenProcessesGiveNothing) {
  const std::string zombie = "4242 (game) Z" + std::string(stat_tail);
  EXPECT_FALSE(parse_process_usage(zombie, "1 1", 4096));
  // Too few fields after the state.
  EXPECT_FALSE(parse_process_usage("4242 (game) S 1 2 3", "1 1", 4096));
  // statm with a single field has no resident count.
  EXPECT_FALSE(parse_process_usage("4242 (game) S" + std::string(stat_tail), "1", 4096));
  EXPECT_FALSE(parse_process_usage("no parenthesis", "1 1", 4096));
}

TEST(ProcessUsage, FindsThisProcessWithMemory) {
  const auto usage = read_process_usage(static_cast<std::uint32_t>(getpid()));
  ASSERT_TRUE(usage);
  EXPECT_GT(usage->resident_bytes, 0u);
}

TEST(ProcessUsage, AnEndedChildOrIdZeroIsNotFound) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // After waitpid the child is gone, so its /proc entry no longer exists.
  EXPECT_FALSE(read_process_usage(static_cast<std::uint32_t>(child)));
  EXPECT_FALSE(read_process_usage(0));
}

}  // namespace
}  // namespace velka::platform
