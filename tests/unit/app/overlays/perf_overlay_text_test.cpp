#include "app/overlays/perf_overlay_text.h"

#include <gtest/gtest.h>

namespace velka {
namespace {

constexpr std::uint64_t gib = 1024ull * 1024 * 1024;

using Rows = std::vector<std::pair<std::string, std::string>>;

std::string value_of(const Rows& rows, const std::string& label) {
  for (const auto& [row_label, value] : rows) {
    if (row_label == label) return value;
  }
  ADD_FAILURE() << "no row " << label;
  return {};
}

TEST(PerfOverlayText, AFreshReportReadsUnknownAndNotRunning) {
  const Rows expected = {{"System", "unknown"},
                         {"CPU", "unknown"},
                         {"GPU", "unknown"},
                         {"Memory", "unknown"},
                         {"Free disk", "unknown"},
                         {"CPU load", "0%"},
                         {"Game process", "not running"},
                         {"Last start to title screen", "unknown"}};
  EXPECT_EQ(perf_info_rows(UiLanguage::en_us, PerfReport{}), expected);
  EXPECT_EQ(perf_score_line(UiLanguage::en_us, 0), "Score: 0 / 100   Weak");
  EXPECT_TRUE(perf_tips(UiLanguage::en_us, PerfReport{}, std::nullopt).empty());
}

TEST(PerfOverlayText, MeasuredValuesInTheLanguagesNumberForms) {
  PerfReport report;
  report.system_name = "Debian GNU/Linux 12 (bookworm)";
  report.cpu_name = "AMD Ryzen 7 5800X";
  report.physical_cores = 8;
  report.logical_processors = 16;
  report.gpu_names = "NVIDIA GeForce RTX 4070, llvmpipe";
  report.total_memory = 16 * gib;
  report.used_memory = static_cast<std::uint64_t>(7.9 * gib);
  report.disk_free = gib / 2;
  report.cpu_load = 37.4f;
  report.game_memory = static_cast<std::uint64_t>(2.3 * gib);
  report.game_cpu = 150.0f;
  report.last_start_ms = 12345;

  const Rows english = perf_info_rows(UiLanguage::en_us, report);
  EXPECT_EQ(value_of(english, "System"), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(value_of(english, "CPU"), "AMD Ryzen 7 5800X  (8 / 16)");
  EXPECT_EQ(value_of(english, "GPU"), "NVIDIA GeForce RTX 4070, llvmpipe");
  EXPECT_EQ(value_of(english, "Memory"), "7.9 GB / 16.0 GB");
  EXPECT_EQ(value_of(english, "Free disk"), "0.5 GB") << "GB also below 1 GB";
  EXPECT_EQ(value_of(english, "CPU load"), "37%");
  EXPECT_EQ(value_of(english, "Game process"), "2.3 GB  CPU 150%");
  EXPECT_EQ(value_of(english, "Last start to title screen"), "12.3 s");

  const Rows french = perf_info_rows(UiLanguage::fr_fr, report);
  EXPECT_EQ(french[3].second, "7,9 Go / 16,0 Go");
  EXPECT_EQ(perf_info_rows(UiLanguage::de_de, report)[7].second, "12,3 s");
  EXPECT_EQ(perf_info_rows(UiLanguage::ru_ru, report)[7].second, "12,3 с");
  EXPECT_EQ(perf_info_rows(UiLanguage::uk_ua, report)[3].second, "7,9 ГБ / 16,0 ГБ");
}

TEST(PerfOverlayText, GameRowNeedsBothMemoryAndLoad) {
  PerfReport report;
  report.game_memory = gib;
  EXPECT_EQ(perf_info_rows(UiLanguage::en_us, report)[6].second, "not running");
}

TEST(PerfOverlayText, ScoreLineRatingAndFrenchSeparator) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {100, "Excellent"}, {80, "Excellent"}, {79, "Good"}, {60, "Good"},
      {59, "OK"},         {40, "OK"},        {39, "Weak"}, {20, "Weak"}};
  for (const auto& [score, rating] : cases) {
    EXPECT_EQ(perf_score_line(UiLanguage::en_gb, score),
              "Score: " + std::to_string(score) + " / 100   " + rating);
  }
  const std::string french = perf_score_line(UiLanguage::fr_fr, 72);
  EXPECT_TRUE(french.find(" : 72 / 100   ") != std::string::npos) << french;
  EXPECT_EQ(perf_score_line(UiLanguage::de_de, 72).find(" : "), std::string::npos);
}

TEST(PerfOverlayText, TipsInTheReportsOrderWithTheirSlotsFilled) {
  PerfReport report;
  report.total_memory = 16 * gib;
  report.logical_processors = 3;
  report.advice = {0, 2, 9, 3, 4};
  const auto tips = perf_tips(UiLanguage::en_us, report, "16");
  ASSERT_EQ(tips.size(), 5u);
  EXPECT_EQ(tips[0].text,
            "Memory for the game is above half of the PC's RAM. Lower it to 8192 MB.");
  EXPECT_EQ(tips[1].text,
            "Too many CPU threads are kept from the game. Set threads left to the PC to 1.");
  EXPECT_EQ(tips[2].text, "Fewer than 4 CPU threads. Keep render distance at 6 or less.");
  EXPECT_EQ(tips[3].text, "Render distance 16 is high for this PC. 8 is a good start.");
  EXPECT_EQ(tips[4].text, "VSync is on. Switch it off for more FPS.");
  for (const PerfTip& tip : tips) EXPECT_FALSE(tip.all_good);

  report.total_memory = 4 * gib;  // below 5 GiB the suggestion stays at 2048
  report.advice = {0, 3};
  const auto gone = perf_tips(UiLanguage::en_us, report, std::nullopt);
  EXPECT_EQ(gone[0].text,
            "Memory for the game is above half of the PC's RAM. Lower it to 2048 MB.");
  EXPECT_EQ(gone[1].text, "Render distance  is high for this PC. 8 is a good start.")
      << "a key gone from options.txt leaves the slot empty";
}

TEST(PerfOverlayText, TheAllGoodTipStandsApart) {
  PerfReport report;
  report.advice = {10};
  const auto tips = perf_tips(UiLanguage::en_us, report, std::nullopt);
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].text, "Everything fits this PC.");
  EXPECT_TRUE(tips[0].all_good);
}

TEST(PerfOverlayText, RenderDistanceIsReadOnlyForItsTip) {
  PerfReport report;
  report.advice = {2, 9};
  EXPECT_FALSE(perf_tips_need_render_distance(report));
  report.advice = {9, 3};
  EXPECT_TRUE(perf_tips_need_render_distance(report));
}

}  // namespace
}  // namespace velka
