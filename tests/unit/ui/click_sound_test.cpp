#include "ui/click_sound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "embedded/embedded_files.h"
#include "harness/temp_dir.h"

namespace velka::ui {
namespace {

namespace fs = std::filesystem;

std::uint32_t little_endian_32(const unsigned char* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The sample bytes of the embedded click: the body of its "data" chunk.
std::string click_samples() {
  const auto wav = embedded::click_wav();
  std::size_t offset = 12;  // past "RIFF", the size and "WAVE"
  while (offset + 8 <= wav.size()) {
    const std::uint32_t size = little_endian_32(&wav[offset + 4]);
    if (std::memcmp(&wav[offset], "data", 4) == 0) {
      return std::string(reinterpret_cast<const char*>(&wav[offset + 8]), size);
    }
    offset += 8 + size + size % 2;
  }
  return {};
}

std::size_t occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The disk driver writes what the device plays, silence included, as it goes. Waits until the
// file holds `clicks` clicks followed by room for two more, so that a click queued right
// behind them would have been written too. None when that never comes.
std::optional<std::string> audio_after_clicks(const fs::path& file, std::size_t clicks) {
  const std::string click = click_samples();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < give_up) {
    const std::string audio = read_all(file);
    const std::size_t last = audio.rfind(click);
    if (occurrences(audio, click) >= clicks && audio.size() >= last + 3 * click.size()) {
      return audio;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

class ClickSound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(click_samples().size(), 0u);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio_file_.c_str(), 1);
  }

  velka::test::TempDir dir_;
  fs::path audio_file_ = dir_.path() / "played.raw";
};

TEST_F(ClickSound, EmbeddedClickIsShortMono16BitPcm) {
  const auto wav = embedded::click_wav();
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVE", 4), 0);
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec,
                           &samples, &length),
            nullptr)
      << SDL_GetError();
  SDL_FreeWAV(samples);
  EXPECT_EQ(spec.freq, 44100);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  EXPECT_EQ(length, click_samples().size());
  EXPECT_NEAR(length / 2 / 44.1, 62.0, 1.0) << "milliseconds";
}

TEST_F(ClickSound, OnePlayWritesOneClick) {
  ClickPlayer player(embedded::click_wav());
  ASSERT_NE(player.device(), 0u) << SDL_GetError();
  player.play();
  const auto audio = audio_after_clicks(audio_file_, 1);
  ASSERT_TRUE(audio.has_value()) << "the click never reached the device";
  EXPECT_EQ(occurrences(*audio, click_samples()), 1u);
}

TEST_F(ClickSound, ANewClickReplacesTheOneWaitingToPlay) {
  ClickPlayer player(embedded::click_wav());
  ASSERT_NE(player.device(), 0u) << SDL_GetError();
  // Held, the device cannot take any of the first click before the second one arrives.
  SDL_LockAudioDevice(player.device());
  player.play();
  player.play();
  SDL_UnlockAudioDevice(player.device());
  const auto audio = audio_after_clicks(audio_file_, 1);
  ASSERT_TRUE(audio.has_value()) << "the click never reached the device";
  EXPECT_EQ(occurrences(*audio, click_samples()), 1u);
}

TEST_F(ClickSound, ClickAfterClickPlaysEachTime) {
  ClickPlayer player(embedded::click_wav());
  ASSERT_NE(player.device(), 0u) << SDL_GetError();
  player.play();
  ASSERT_TRUE(audio_after_clicks(audio_file_, 1).has_value());
  player.play();
  const auto audio = audio_after_clicks(audio_file_, 2);
  ASSERT_TRUE(audio.has_value()) << "the second click never reached the device";
  EXPECT_EQ(occurrences(*audio, click_samples()), 2u);
}

TEST_F(ClickSound, NoAudioDeviceIsSilentlyNothing) {
  setenv("SDL_DISKAUDIOFILE", (dir_.path() / "no-such-folder" / "played.raw").c_str(), 1);
  ClickPlayer player(embedded::click_wav());
  EXPECT_EQ(player.device(), 0u);
  player.play();
  player.play();
}

TEST_F(ClickSound, UnreadableSoundPlaysNothing) {
  const unsigned char not_a_wav[] = "not a sound";
  ClickPlayer player(not_a_wav);
  EXPECT_EQ(player.device(), 0u);
  player.play();
}

// play_click keeps one device for the whole process, so it runs in a process of its own.
TEST_F(ClickSound, PlayClickPlaysTheEmbeddedClick) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto play_and_listen = [this] {
    play_click();
    const auto audio = audio_after_clicks(audio_file_, 1);
    const bool one_click = audio && occurrences(*audio, click_samples()) == 1;
    std::error_code ignored;
    fs::remove_all(dir_.path(), ignored);
    std::_Exit(one_click ? 0 : 1);
  };
  EXPECT_EXIT(play_and_listen(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace velka::ui
