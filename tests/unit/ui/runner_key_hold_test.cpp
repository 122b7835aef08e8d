#include "ui/runner_key_hold.h"

#include <gtest/gtest.h>

#include <vector>

namespace velka::ui {
namespace {

SDL_Event key(Uint32 type, SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  return event;
}

std::vector<Uint32> types(const std::deque<SDL_Event>& events) {
  std::vector<Uint32> list;
  for (const SDL_Event& event : events) list.push_back(event.type);
  return list;
}

TEST(KeyReleaseHold, AReleaseWaitsForAFrameAfterItsPressAndTakesLaterEventsAlong) {
  KeyReleaseHold hold;
  EXPECT_FALSE(hold.holds(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
  EXPECT_TRUE(hold.holds(key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)));
  // Order is kept: what comes after a held release waits too.
  EXPECT_TRUE(hold.holds(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
  EXPECT_TRUE(hold.holds(key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)));
  const std::deque<SDL_Event> after_first_frame = hold.take_held();
  EXPECT_EQ(types(after_first_frame), (std::vector<Uint32>{SDL_KEYUP, SDL_KEYDOWN, SDL_KEYUP}));

  // Handed back after the frame, they are split again at the next unseen press.
  std::vector<Uint32> handled;
  for (const SDL_Event& event : after_first_frame) {
    if (!hold.holds(event)) handled.push_back(event.type);
  }
  EXPECT_EQ(handled, (std::vector<Uint32>{SDL_KEYUP, SDL_KEYDOWN}));
  EXPECT_EQ(types(hold.take_held()), std::vector<Uint32>{SDL_KEYUP});
  EXPECT_TRUE(hold.take_held().empty());
}

TEST(KeyReleaseHold, OtherEventsAndReleasesOfKeysSeenByAFramePassAtOnce) {
  KeyReleaseHold hold;
  EXPECT_FALSE(hold.holds(key(SDL_KEYDOWN, SDL_SCANCODE_A)));
  EXPECT_FALSE(hold.holds(key(SDL_KEYUP, SDL_SCANCODE_B)));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  EXPECT_FALSE(hold.holds(motion));
  EXPECT_TRUE(hold.take_held().empty());
  // The frame has seen A down: its release needs no wait.
  EXPECT_FALSE(hold.holds(key(SDL_KEYUP, SDL_SCANCODE_A)));
}

}  // namespace
}  // namespace velka::ui
