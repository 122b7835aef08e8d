#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ui/runner.h"
#include "ui/runner_waker.h"

namespace velka::ui {
namespace {

// SDL's event queue alone, which needs no display.
class WakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    channel_ = std::make_shared<WakeChannel>(SDL_RegisterEvents(1));
  }
  void TearDown() override { SDL_Quit(); }

  // The wake-ups queued so far: none for a repaint, else the command.
  std::vector<std::optional<ViewportCommand>> queued() {
    std::vector<std::optional<ViewportCommand>> wakes;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == channel_->event_type) wakes.push_back(wake_command(event.user.code));
    }
    return wakes;
  }

  std::shared_ptr<WakeChannel> channel_;
};

TEST_F(WakerTest, CarriesRepaintsAndEveryCommandInOrder) {
  const Waker waker(channel_);
  waker.request_repaint();
  const ViewportCommand commands[] = {ViewportCommand::close, ViewportCommand::focus,
                                      ViewportCommand::hide, ViewportCommand::show,
                                      ViewportCommand::screenshot};
  for (const auto command : commands) waker.send(command);

  const auto wakes = queued();
  ASSERT_EQ(wakes.size(), 6u);
  EXPECT_EQ(wakes[0], std::nullopt);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(wakes[i + 1], commands[i]);
}

TEST_F(WakerTest, WakesFromOtherThreads) {
  const Waker waker(channel_);
  std::thread([waker] { waker.send(ViewportCommand::show); }).join();
  const auto wakes = queued();
  ASSERT_EQ(wakes.size(), 1u);
  EXPECT_EQ(wakes[0], ViewportCommand::show);
}

TEST_F(WakerTest, DoesNothingOnceTheWindowHasClosed) {
  const Waker waker(channel_);
  channel_->close();
  waker.request_repaint();
  waker.send(ViewportCommand::focus);
  EXPECT_TRUE(queued().empty());
}

TEST_F(WakerTest, ADefaultWakerDoesNothing) {
  const Waker waker;
  waker.send(ViewportCommand::close);
  EXPECT_TRUE(queued().empty());
}

TEST(WakeCommand, UnknownCodesCarryNoCommand) {
  EXPECT_EQ(wake_command(-1), std::nullopt);
  EXPECT_EQ(wake_command(0), std::nullopt);
  EXPECT_EQ(wake_command(99), std::nullopt);
}

}  // namespace
}  // namespace velka::ui
