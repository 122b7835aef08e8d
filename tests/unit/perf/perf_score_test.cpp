/*
 * Checks the rules that turn a machine's measures into points, a score, a rating word and advice
 * codes, using tables that each put one value on either side of a step. Separate points for
 * memory, processors, free disk, last start time and graphics names add up in perf_score, and
 * perf_rating turns that sum into a word. perf_advice combines the measures with the launcher's
 * settings and the options the game saved, and returns codes in a fixed order. The last tests
 * cover what feeds these rules: settings copied from Config, the options.txt reader, the
 * start-time parser, the volume lookup for the game folder and the list of adapter names.
 */
#include "perf/perf_score.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/temp_dir.h"
#include "settings/config.h"

namespace velka {
namespace {

constexpr std::uint64_t gib = 1ull << 30;
constexpr std::uint64_t mib = 1ull << 20;

// Multiplies before dividing so tenths stay exact up to the final rounding down: 159 gives 159 *
// 1073741824 / 10 = 17072495001 bytes, whereas dividing a GiB by 10 first would drop a fraction of
// a byte for every tenth.
std::uint64_t gib_tenths(std::uint64_t tenths) {
  return tenths * gib / 10;
}

// Each pair sits on either side of a step. 31 GiB still earns 25 but 30.9 GiB earns only 22, 15
// GiB earns 22 but 14.9 GiB earns 18, and 7.5 GiB earns 12 but 7.4 GiB earns 5. Zero memory still
// gets the lowest 5 points, not nothing.
TEST(PerfScore, MemoryPoints) {
  struct Case {
    std::uint64_t total;
    std::uint8_t points;
  };
  for (const Case& c :
       {Case{gib_tenths(319), 25}, Case{31 * gib, 25}, Case{gib_tenths(309), 22},
        Case{gib_tenths(159), 22}, Case{15 * gib, 22}, Case{gib_tenths(149), 18},
        Case{11 * gib, 18}, Case{gib_tenths(75), 12}, Case{gib_tenths(74), 5}, Case{0, 5}}) {
    EXPECT_EQ(memory_points(c.total), c.points) << c.total;
  }
}

TEST(PerfScore, ProcessorDiskAndLastStartPoints) {
  struct Processors {
    std::uint64_t count;
    std::uint8_t points;
  };
  // 12 processors is the fewest worth 25, 8 the fewest worth 20, 6 worth 15 and 4 worth 10;
  // anything below that, 0 included, keeps the floor of 5.
  for (const Processors& c :
       {Processors{32, 25}, Processors{12, 25}, Processors{11, 20}, Processors{8, 20},
        Processors{6, 15}, Processors{4, 10}, Processors{3, 5}, Processors{0, 5}}) {
    EXPECT_EQ(processor_points(c.count), c.points) << c.count;
  }
  struct Disk {
    std::optional<std::uint64_t> free;
    std::uint8_t points;
  };
  // Unknown free space scores 6, between the 5 given for 2 GiB up to just under 10 GiB and the 10
  // given from 10 GiB. One byte short of 2 GiB already scores 0.
  for (const Disk& c : {Disk{std::nullopt, 6}, Disk{10 * gib, 10}, Disk{10 * gib - 1, 5},
                        Disk{2 * gib, 5}, Disk{2 * gib - 1, 0}, Disk{0, 0}}) {
    EXPECT_EQ(disk_points(c.free), c.points);
  }
  struct Start {
    std::optional<std::uint64_t> ms;
    std::uint8_t points;
  };
  // An unknown start time scores 8. 15000 ms is the longest start worth 15, 30000 ms still earns
  // 10 and 60000 ms earns 5; anything longer, however long, earns 2.
  for (const Start& c :
       {Start{std::nullopt, 8}, Start{12000, 15}, Start{15000, 15}, Start{15001, 10},
        Start{30000, 10}, Start{60000, 5}, Start{60001, 2}, Start{250000, 2}}) {
    EXPECT_EQ(last_start_points(c.ms), c.points);
  }
}

TEST(PerfScore, GraphicsClassByTheFirstWordFound) {
  struct Case {
    std::string_view names;
    std::uint8_t points;
  };
  // Both orders of the same two adapters give 25, so the stronger name counts wherever it stands
  // in the list. A name with no known word, the empty string included, gets the middle value of
  // 12.
  for (const Case& c : {
           Case{"NVIDIA GeForce RTX 4070, Intel(R) UHD Graphics 770", 25},
           Case{"Intel(R) UHD Graphics 770, NVIDIA GeForce RTX 4070", 25},
           Case{"AMD Radeon(TM) Graphics", 8},
           Case{"AMD Radeon RX 580", 18},
           Case{"AMD Radeon RX 6700 XT", 25},
           Case{"Intel(R) Arc(TM) A770", 25},
           Case{"NVIDIA GeForce GTX 1060", 18},
           Case{"AMD Radeon Pro W6800", 18},
           Case{"Intel(R) Iris(R) Xe Graphics", 8},
           Case{"Matrox G200eW", 12},
           Case{"", 12},
       }) {
    EXPECT_EQ(graphics_points(c.names), c.points) << c.names;
  }
}

TEST(PerfScore, NothingMeasuredScores36) {
  // With nothing measured every rule gives its fallback: 5 for zero memory, 5 for zero processors,
  // 6 for unknown disk, 8 for unknown start time and 12 for an empty graphics name, which sums to
  // 36. The strong machine below earns 25 + 25 + 10 + 15 + 25 = 100.
  EXPECT_EQ(perf_score(PerfReport{}), 36);
  PerfReport strong;
  strong.total_memory = 64 * gib;
  strong.logical_processors = 16;
  strong.disk_free = 500 * gib;
  strong.last_start_ms = 9000;
  strong.gpu_names = "NVIDIA GeForce RTX 4090";
  EXPECT_EQ(perf_score(strong), 100);
}

TEST(PerfScore, RatingWords) {
  struct Case {
    std::uint8_t score;
    PerfRating rating;
  };
  // The bands are 80 and up Excellent, 60 to 79 Good, 40 to 59 Ok, and below 40 Weak.
  for (const Case& c :
       {Case{100, PerfRating::Excellent}, Case{80, PerfRating::Excellent},
        Case{79, PerfRating::Good}, Case{60, PerfRating::Good}, Case{59, PerfRating::Ok},
        Case{40, PerfRating::Ok}, Case{39, PerfRating::Weak}, Case{0, PerfRating::Weak}}) {
    EXPECT_EQ(perf_rating(c.score), c.rating) << int(c.score);
  }
}

using Codes = std::vector<std::uint8_t>;

// One row of the advice table: what was measured, the launcher's settings, the options seen in the
// game's file, and the codes expected in order.
struct AdviceCase {
  std::string label;
  PerfReport measured;
  ProbeSettings settings;
  GameOptionsSeen options;
  Codes codes;
};

// Only memory, processors and score are set, so free disk, start time and graphics names stay
// unmeasured. The default score of 70 lies above the 60 at which render-distance advice stops.
PerfReport machine(std::uint64_t total, std::uint64_t processors, std::uint8_t score = 70) {
  PerfReport report;
  report.total_memory = total;
  report.logical_processors = processors;
  report.score = score;
  return report;
}

TEST(PerfAdviceCodes, Table) {
  // Fields in order are memory in MB, processors reserved, shaders and the nvidium mod, as the
  // Config test below shows. This setting asks for 4096 MB, reserves nothing and has both switches
  // off.
  const ProbeSettings calm{4096, 0, false, false};
  const auto with_gpu = [](PerfReport report, std::string names) {
    report.gpu_names = std::move(names);
    return report;
  };
  const auto with_disk = [](PerfReport report, std::uint64_t free) {
    report.disk_free = free;
    return report;
  };
  // Code 10 appears only alone, in rows where no other rule applies. 8192 MB on 15.9 GiB gives 0.
  // 2048 MB gives 1 on 16 GiB but not on 15.6 GiB. Memory under 1 MiB is ignored. A reserve with
  // 4, 3 or 9 processors known gives 2, and 3 processors add 9. A render distance of 16 or +13
  // gives 3 only when the score is under 60. Only lowercase true for vsync counts. A max fps of 59
  // gives 5, but 60, -1 and empty give nothing. Nvidium without an NVIDIA or RTX name gives 6.
  // Less than 2 GiB free gives 8.
  const std::vector<AdviceCase> cases = {
      {"nothing measured, shaders off", PerfReport{}, calm, {}, {10}},
      {"nothing measured, shaders on", PerfReport{}, {4096, 0, true, false}, {}, {7}},
      {"ram above half of 15.9 GiB", machine(gib_tenths(159), 16), {8192, 0}, {}, {0}},
      {"small ram on 16 GiB", machine(16 * gib, 16), {2048, 0}, {}, {1}},
      {"small ram on 15.6 GiB", machine(gib_tenths(156), 16), {2048, 0}, {}, {10}},
      {"below 1 MiB memory is not considered", machine(mib - 1, 16), {8192, 0}, {}, {10}},
      {"4 processors reserve 2", machine(16 * gib, 4), {4096, 2}, {}, {2}},
      {"3 processors reserve 1", machine(16 * gib, 3), {4096, 1}, {}, {2, 9}},
      {"9 processors reserve 4", machine(16 * gib, 9), {4096, 4}, {}, {2}},
      {"no processors known", machine(16 * gib, 0), {4096, 4}, {}, {10}},
      {"render distance at 59", machine(16 * gib, 16, 59), calm, {"16", {}, {}}, {3}},
      {"render distance at 60", machine(16 * gib, 16, 60), calm, {"16", {}, {}}, {10}},
      {"render distance 12", machine(16 * gib, 16, 30), calm, {"12", {}, {}}, {10}},
      {"render distance with plus", machine(16 * gib, 16, 30), calm, {"+13", {}, {}}, {3}},
      {"vsync true", machine(16 * gib, 16), calm, {{}, "true", {}}, {4}},
      {"vsync True", machine(16 * gib, 16), calm, {{}, "True", {}}, {10}},
      {"max fps 59", machine(16 * gib, 16), calm, {{}, {}, "59"}, {5}},
      {"max fps 60", machine(16 * gib, 16), calm, {{}, {}, "60"}, {10}},
      {"max fps -1", machine(16 * gib, 16), calm, {{}, {}, "-1"}, {10}},
      {"max fps empty", machine(16 * gib, 16), calm, {{}, {}, ""}, {10}},
      {"nvidium on intel",
       with_gpu(machine(16 * gib, 16), "Intel(R) UHD Graphics 630"),
       {4096, 0, false, true},
       {},
       {6}},
      {"nvidium on geforce",
       with_gpu(machine(16 * gib, 16), "NVIDIA GeForce GTX 1060"),
       {4096, 0, false, true},
       {},
       {10}},
      {"nvidium on RTX in capitals",
       with_gpu(machine(16 * gib, 16), "SOME RTX CARD"),
       {4096, 0, false, true},
       {},
       {10}},
      {"nvidium with no adapter", machine(16 * gib, 16), {4096, 0, false, true}, {}, {10}},
      {"shaders on a good pc", machine(16 * gib, 16, 60), {4096, 0, true, false}, {}, {10}},
      {"low disk", with_disk(machine(16 * gib, 16), 2 * gib - 1), calm, {}, {8}},
      {"enough disk", with_disk(machine(16 * gib, 16), 2 * gib), calm, {}, {10}},
      {"every code in order",
       with_disk(with_gpu(machine(gib_tenths(159), 3, 40), "Intel UHD"), gib),
       {8192, 1, true, true},
       {"16", "true", "30"},
       {0, 2, 9, 3, 4, 5, 6, 7, 8}},
  };
  // The last row shows that the codes follow the order in which the rules are checked, 0, 2, 9, 3,
  // 4, 5, 6, 7, 8, and are not sorted by number.
  for (const AdviceCase& c : cases) {
    EXPECT_EQ(perf_advice(c.measured, c.settings, c.options), c.codes) << c.label;
  }
}

TEST(PerfAdviceCodes, SuggestedValuesForTheTips) {
  // 16 GiB gives half its size, 8192 MB, but 15.9 GiB gives 7680, below its half of about 8141.
  // Small or unknown memory gets the floor of 2048.
  EXPECT_EQ(suggested_ram_mb(16 * gib), 8192u);
  EXPECT_EQ(suggested_ram_mb(gib_tenths(159)), 7680u);
  EXPECT_EQ(suggested_ram_mb(gib_tenths(49)), 2048u);
  EXPECT_EQ(suggested_ram_mb(0), 2048u);
  // 16 processors suggest reserving 4, while 3 processors and an unknown count of 0 both suggest
  // 1.
  EXPECT_EQ(suggested_cpu_reserve(16), 4u);
  EXPECT_EQ(suggested_cpu_reserve(3), 1u);
  EXPECT_EQ(suggested_cpu_reserve(0), 1u);
}

TEST(PerfAdviceCodes, SettingsAndGameOptionsAreReadFromTheirSources) {
  Config config = default_config();
  config.ram_mb = 6000;
  config.cpu_reserve = 3;
  config.shaders = false;
  config.mod_nvidium = true;
  // probe_settings copies these four Config fields unchanged, so a value that differs from the
  // default proves it was really read.
  const ProbeSettings settings = probe_settings(config);
  EXPECT_EQ(settings.ram_mb, 6000u);
  EXPECT_EQ(settings.cpu_reserve, 3u);
  EXPECT_FALSE(settings.shaders);
  EXPECT_TRUE(settings.mod_nvidium);

  const test::TempDir folder;
  const auto options_txt = folder.path() / "options.txt";
  // A missing options file gives empty options, not an error.
  EXPECT_EQ(read_game_options_seen(options_txt).render_distance, std::nullopt);
  // A line ending in CR LF and a value padded with spaces both come back as the bare value, as the
  // three checks below show.
  std::ofstream(options_txt) << "renderDistance:16\r\nenableVsync:true\nmaxFps: 30 \n";
  const GameOptionsSeen seen = read_game_options_seen(options_txt);
  EXPECT_EQ(seen.render_distance, "16");
  EXPECT_EQ(seen.enable_vsync, "true");
  EXPECT_EQ(seen.max_fps, "30");
}

TEST(PerfMeasures, LastStartTimeIsAPlainWholeNumber) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> ms;
  };
  // A trailing newline, surrounding spaces and a leading plus are accepted. A unit suffix, an
  // empty text, a lone plus, a minus sign and a 20-digit number too large for 64 bits all give no
  // value.
  for (const Case& c :
       {Case{"12000\n", 12000}, Case{"+12000", 12000}, Case{" 250000 ", 250000},
        Case{"12000ms", std::nullopt}, Case{"", std::nullopt}, Case{"+", std::nullopt},
        Case{"-5", std::nullopt}, Case{"99999999999999999999", std::nullopt}}) {
    EXPECT_EQ(parse_last_start_ms(c.text), c.ms) << c.text;
  }
}

TEST(PerfMeasures, GameFolderVolumeIsTheLongestWholeComponentMatch) {
  // Mount paths are deliberately close: "/mnt/d/Gam" is a text prefix of the game folder but ends
  // mid-name, and "/srv/x" has no trailing slash.
  const std::vector<platform::Volume> volumes = {
      {"/", 1}, {"/mnt/d/", 2}, {"/mnt/d/Games/", 3}, {"/mnt/d/Gam", 4}, {"/srv/x", 5}};
  // "/mnt/d/Gam" does not match because it stops inside a component, so "/mnt/d/Games/" wins as
  // the longest whole-component match. "/mnt/d/GamesOld" falls back to "/mnt/d/".
  EXPECT_EQ(game_folder_free_bytes("/mnt/d/Games/Launcher", volumes), 3u);
  EXPECT_EQ(game_folder_free_bytes("/mnt/d/GamesOld", volumes), 2u);
  EXPECT_EQ(game_folder_free_bytes("/home/player", volumes), 1u);
  // An exact match without a trailing slash still counts.
  EXPECT_EQ(game_folder_free_bytes("/srv/x", volumes), 5u);
  // With no root volume listed, a path outside every mount has no free-space figure.
  EXPECT_EQ(game_folder_free_bytes("/home/player", {{"/mnt/d", 2}}), std::nullopt);
  EXPECT_EQ(game_folder_free_bytes("/a", {{"/a", 7}, {"/a/", 8}, {"/a", 9}}), 8u)
      << "a later match wins only with a longer mount path";
}

TEST(PerfMeasures, AdapterNamesJoinedOnceEach) {
  // Names are trimmed of surrounding spaces, empty ones are dropped, and a repeat is kept only
  // where it first appeared. The rest are joined with a comma and a space.
  EXPECT_EQ(
      join_adapter_names({" NVIDIA GeForce RTX 4070 ", "", "Intel UHD", "NVIDIA GeForce RTX 4070"}),
      "NVIDIA GeForce RTX 4070, Intel UHD");
  EXPECT_EQ(join_adapter_names({}), "");
}

}  // namespace
}  // namespace velka
