#include "ui/click_sound.h"

#include <SDL.h>

#include "embedded/embedded_files.h"
#include "platform/system_sound.h"

namespace velka::ui {
namespace {

// A small device buffer keeps the click close to the press that caused it.
constexpr Uint16 device_buffer_frames = 512;

}  // namespace

ClickPlayer::ClickPlayer(std::span<const unsigned char> wav) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  audio_initialised_ = true;
  SDL_AudioSpec spec{};
  SDL_RWops* source = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  if (SDL_LoadWAV_RW(source, 1, &spec, &samples_, &sample_bytes_) == nullptr) return;
  spec.samples = device_buffer_frames;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

ClickPlayer::~ClickPlayer() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_FreeWAV(samples_);
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ClickPlayer::play() {
  if (device_ == 0) return;
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples_, sample_bytes_);
}

void play_click() {
  if (platform::play_on_system_player(embedded::click_wav())) return;
  // Never destroyed: its device may still play while the process exits.
  static ClickPlayer* const player = new ClickPlayer(embedded::click_wav());
  player->play();
}

}  // namespace velka::ui
