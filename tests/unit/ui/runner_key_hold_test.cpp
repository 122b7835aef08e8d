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

TEST(KeyReleaseHold, EveryChangeOfAKeyGetsAFrameOfItsOwnAndLaterEventsWaitAlong) {
  KeyReleaseHold hold;
  EXPECT_FALSE(hold.holds(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
  EXPECT_TRUE(hold.holds(key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)));
  // Order is kept: what comes after a held change waits too.
  EXPECT_TRUE(hold.holds(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
  EXPECT_TRUE(hold.holds(key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)));
  // Handed back after each frame, one change passes: a release and the next press seen
  // together would read as one long hold, and the second Backspace would be lost.
  for (const Uint32 type : {SDL_KEYUP, SDL_KEYDOWN, SDL_KEYUP}) {
    std::vector<Uint32> handled;
    for (const SDL_Event& event : hold.take_held()) {
      if (!hold.holds(event)) handled.push_back(event.type);
    }
    EXPECT_EQ(handled, std::vector<Uint32>{type});
  }
  EXPECT_TRUE(hold.take_held().empty());
}

TEST(KeyReleaseHold, RepeatsOfAHeldKeyPass) {
  KeyReleaseHold hold;
  EXPECT_FALSE(hold.holds(key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE)));
  SDL_Event repeat = key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
  repeat.key.repeat = 1;
  EXPECT_FALSE(hold.holds(repeat));
  EXPECT_FALSE(hold.holds(repeat));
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
