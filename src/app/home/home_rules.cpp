#include "app/home/home_rules.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "settings/byte_size.h"

namespace velka {

Screen choose_screen(bool loading, bool settings_open) {
  if (loading) return Screen::loading;
  if (settings_open) return Screen::settings;
  return Screen::home;
}

LaunchButtonFace launch_button_face(InstallState state, bool install_busy, bool game_handed_off) {
  if (game_handed_off) return {MessageId::running, false};
  switch (state) {
    case InstallState::checking:
      return {MessageId::launch, false};
    case InstallState::ready:
      return {MessageId::launch, !install_busy};
    case InstallState::needs_install:
      return {MessageId::launch, true};
  }
  return {MessageId::launch, false};
}

std::optional<std::string> launch_caption(UiLanguage language, const CaptionFacts& facts) {
  if (facts.install_busy) {
    const std::size_t percent = facts.done * 100 / std::max<std::size_t>(facts.total, 1);
    return fmt::format("{}  {}%", facts.stage, percent);
  }
  if (facts.game_handed_off) return std::string(tr(language, MessageId::running));
  switch (facts.state) {
    case InstallState::checking:
      return std::string(tr(language, MessageId::checking));
    case InstallState::needs_install:
      return std::string(tr(language, MessageId::install));
    case InstallState::ready:
      break;
  }
  if (!facts.prestarted) return std::nullopt;
  return std::string(tr(language, facts.prestart_ready ? MessageId::ready : MessageId::preparing));
}

ButtonSize launch_button_size(float area_width, float area_height) {
  return {std::clamp(0.3f * area_width, 360.0f, 560.0f),
          std::clamp(0.13f * area_height, 96.0f, 140.0f)};
}

float step_towards(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}

float smoothstep(float v) { return v * v * (3.0f - 2.0f * v); }

float loading_fraction(const LoadingFacts& facts) {
  if (!facts.prestarted) return 0.0f;
  if (facts.ready) return 1.0f;
  const double elapsed = static_cast<double>(std::max<std::int64_t>(facts.since_spawn.count(), 0));
  const double estimate = static_cast<double>(std::max<std::uint64_t>(facts.estimate_ms, 1));
  return static_cast<float>(std::min(1.0 - std::exp(-2.2 * elapsed / estimate), 0.96));
}

std::string percent_text(float fraction) {
  return fmt::format("{}%", std::lround(100.0f * fraction));
}

float install_bar_fill(std::size_t done, std::size_t total) {
  if (total == 0) return 0.0f;
  return static_cast<float>(done) / static_cast<float>(total);
}

std::string install_progress_line(UiLanguage language, std::size_t done, std::size_t total,
                                  std::uint64_t bytes_written) {
  return tr_args(language, MessageId::install_progress,
                 {std::to_string(done), std::to_string(total), format_size(language, bytes_written)});
}

}  // namespace velka
