/*
 * Tests the parsers behind the system facts on fixed text, then compares the live readers with
 * what this machine's /proc, sysconf, uname and os-release report. When the text lacks what they
 * need, the parsers give an empty optional, an empty string or zero.
 */
#include "platform/system_facts.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "platform/linux/system_texts.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// A machine-wide "cpu" line with ten counters, followed by a per-processor line that must not be
// added in.
constexpr std::string_view proc_stat_fixture =
    "cpu  100 20 30 400 50 6 7 8 9 10\n"
    "cpu0 50 10 15 200 25 3 3 4 4 5\n"
    "intr 12345\n";

TEST(ProcessorTimes, SumsTheMachineLineWithIdleAndIoWaitAsIdle) {
  const auto times = parse_processor_times(proc_stat_fixture);
  ASSERT_TRUE(times);
  // idle 400 plus iowait 50.
  EXPECT_EQ(times->idle, 450u);
  // The first eight counters, 100+20+30+400+50+6+7+8 = 621; the last two, 9 and 10, are not added.
  EXPECT_EQ(times->total, 621u);
  // Only a per-processor line, with no machine-wide "cpu " line.
  EXPECT_FALSE(parse_processor_times("cpu0 1 2 3 4\n"));
  // A counter that is not a number spoils the whole line.
  EXPECT_FALSE(parse_processor_times("cpu  1 2 x\n"));
}

TEST(ProcessorTimes, LoadIsTheBusyShareBetweenTwoSamples) {
  struct Case {
    ProcessorTimes before, after;
    float load;
  };
  // Each pair is {idle, total}, and the load is the busy share of the growth in total. From
  // {100,200} to {150,300}, 50 of the 100 new ticks were idle, which gives 50%. Equal samples give
  // 0 rather than dividing by zero.
  for (const Case& c : {Case{{100, 200}, {150, 300}, 50.0f}, Case{{0, 0}, {100, 100}, 0.0f},
                        Case{{0, 0}, {0, 100}, 100.0f}, Case{{10, 100}, {10, 100}, 0.0f}}) {
    EXPECT_FLOAT_EQ(processor_load_percent(c.before, c.after), c.load);
  }
}

TEST(Meminfo, GivesTotalAndAvailableInBytes) {
  const auto memory = parse_meminfo(
      "MemTotal:       16318412 kB\nMemFree:  1000 kB\n"
      "MemAvailable:   8000000 kB\n");
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->total, 16318412ull * 1024);
  EXPECT_EQ(memory->available, 8000000ull * 1024);
  // Without MemAvailable, MemFree is taken as the available amount.
  EXPECT_EQ(parse_meminfo("MemTotal: 2048 kB\nMemFree: 1024 kB\n")->available, 1024u * 1024);
  // MemTotal is required.
  EXPECT_FALSE(parse_meminfo("MemFree: 1024 kB\n"));
}

TEST(Meminfo, ThisMachineMatchesProcMeminfo) {
  // Relies on MemTotal being the first line of /proc/meminfo, which the assertion below checks.
  std::istringstream meminfo(read_whole_file("/proc/meminfo").value_or(""));
  std::string key;
  std::uint64_t kibibytes = 0;
  meminfo >> key >> kibibytes;
  ASSERT_EQ(key, "MemTotal:");
  const auto memory = read_memory_status();
  ASSERT_TRUE(memory);
  EXPECT_EQ(memory->total, kibibytes * 1024);
  EXPECT_LE(memory->available, memory->total);
}

TEST(Processors, LogicalCountIsSysconfs) {
  EXPECT_EQ(logical_processor_count(), static_cast<std::uint64_t>(sysconf(_SC_NPROCESSORS_ONLN)));
}

TEST(Processors, BrandIsTheFirstModelName) {
  EXPECT_EQ(parse_processor_brand("processor\t: 0\nmodel name\t:  AMD Ryzen 7 5800X 8-Core "
                                  "Processor  \nprocessor\t: 1\nmodel name\t: other\n"),
            "AMD Ryzen 7 5800X 8-Core Processor");
  // Without a "model name" line the brand is empty.
  EXPECT_EQ(parse_processor_brand("processor\t: 0\nmodel\t\t: 1\n"), "");
  const std::string cpuinfo = read_whole_file("/proc/cpuinfo").value_or("");
  // Checked only where /proc/cpuinfo has a model name at all.
  if (cpuinfo.find("model name") != std::string::npos) {
    EXPECT_FALSE(read_processor_brand().empty());
  }
}

TEST(Processors, CoresAreDistinctPackageAndCorePairs) {
  // The repeated {"0","0"} counts once, leaving three distinct pairs.
  EXPECT_EQ(count_cores({{"0", "0"}, {"0", "0"}, {"0", "1"}, {"1", "0"}}), 3u);
  EXPECT_EQ(count_cores({}), 0u);
}

TEST(Processors, CoresAreCountedFromTheTopologyFolders) {
  const test::TempDir root;
  const auto add_cpu = [&](const std::string& name, const char* package, const char* core) {
    fs::create_directories(root.path() / name / "topology");
    std::ofstream(root.path() / name / "topology" / "physical_package_id") << package << "\n";
    std::ofstream(root.path() / name / "topology" / "core_id") << core << "\n";
  };
  add_cpu("cpu0", "0", "0");
  add_cpu("cpu1", "0", "0");  // the second thread of core 0
  add_cpu("cpu2", "0", "1");
  // Named like a processor folder but not counted, as the total of 2 shows.
  add_cpu("cpufreq", "9", "9");  // not a processor
  EXPECT_EQ(read_core_count(root.path()), 2u);
  // A missing root yields 0.
  EXPECT_EQ(read_core_count(root.path() / "missing"), 0u);

  const std::uint64_t cores = read_core_count();
  EXPECT_GE(cores, 1u);
  // Bounded by the logical count, since each core has at least one logical processor.
  EXPECT_LE(cores, logical_processor_count());
}

TEST(SystemName, PrettyNameIsUnquoted) {
  struct Case {
    std::string_view text, name;
  };
  for (const Case& c :
       {Case{"NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
             "Debian GNU/Linux 12 (bookworm)"},
        Case{"PRETTY_NAME='Arch Linux'\n", "Arch Linux"}, Case{"PRETTY_NAME=Plain\n", "Plain"},
        Case{"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        Case{"NAME=\"Only a name\"\n", ""}}) {
    EXPECT_EQ(parse_os_pretty_name(c.text), c.name) << c.text;
  }
}

TEST(SystemName, ThisMachineNamesItsSystemAndKernel) {
  auto text = read_whole_file("/etc/os-release");
  // os-release is looked for in /etc first, then in /usr/lib.
  if (!text) text = read_whole_file("/usr/lib/os-release");
  const std::string pretty = parse_os_pretty_name(text.value_or(""));
  if (pretty.empty()) GTEST_SKIP() << "this machine's os-release names no system";
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  // The system name is the pretty name followed by the kernel release.
  EXPECT_EQ(read_system_name(), pretty + ", kernel " + system.release);
}

}  // namespace
}  // namespace velka::platform
