#pragma once

#include <cstdint>
#include <span>

namespace velka::ui {

// Plays one short WAV sound on an audio device of its own. A new play replaces the sound
// still playing. Without an audio device (or with a file SDL cannot read) it plays nothing.
class ClickPlayer {
 public:
  explicit ClickPlayer(std::span<const unsigned char> wav);
  ~ClickPlayer();
  ClickPlayer(const ClickPlayer&) = delete;
  ClickPlayer& operator=(const ClickPlayer&) = delete;

  void play();

  // The SDL audio device; 0 when none could be opened.
  std::uint32_t device() const { return device_; }

 private:
  bool audio_initialised_ = false;
  std::uint8_t* samples_ = nullptr;
  std::uint32_t sample_bytes_ = 0;
  std::uint32_t device_ = 0;
};

// Starts the launcher's click and returns at once: on the system's own player where there is
// one (Windows), else on a ClickPlayer whose audio device opens on the first call. Cheap
// enough to call from the UI thread every frame.
void play_click();

}  // namespace velka::ui
