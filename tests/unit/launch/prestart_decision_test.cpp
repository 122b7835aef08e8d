/*
 * Drives maybe_preload_game through a PrestartContext whose callbacks answer the memory query, the
 * session lookup and the spec build, while counting and recording what the decision asks for. In
 * the table test the build always fails, so a non-ok status is the only sign that the decision
 * chose to start, and no game is spawned by it. The second test builds a real hand-off spec and
 * checks that the game starts hidden, that the session is marked as a pre-start, and that a held
 * game is not started again.
 */
#include <gtest/gtest.h>

#include "harness/child_stand_in.h"
#include "launch/game_process.h"
#include "unit/launch/stand_in_support.h"

namespace velka {
namespace {

constexpr std::uint64_t mib = 1024 * 1024;

struct Case {
  std::string name;
  std::string policy = "auto";
  std::optional<std::uint64_t> memory = 16'384 * mib;  // none: the query fails
  bool game_held = false;
  bool install_busy = false;
  bool install_ready = true;
  SessionAnswer answer = test::identity_named("Steve");
  // Whether the decision reaches build_spec, seen as that callback's error coming back as the
  // status.
  bool starts = false;
  // Whether total_memory is called at all; the "on" and "off" cases expect a decision made without
  // it.
  bool asks_memory = true;
  bool waits_for_refresh = false;
};

// The builder stands for the whole start: its error comes back as the decision's status.
TEST(PrestartDecision, StartsOnlyWhenPolicyStateAndIdentityAllow) {
  // 7600 * mib is 7,969,177,600 bytes, so 7,968,000,000 falls 1,177,600 short. "ON" is decided by
  // that memory rule like "auto", while lower-case "on" starts without asking.
  const std::vector<Case> cases = {
      {.name = "on, even when the memory query fails",
       .policy = "on",
       .memory = std::nullopt,
       .starts = true,
       .asks_memory = false},
      {.name = "off", .policy = "off", .asks_memory = false},
      {.name = "auto below 7600 MiB", .memory = 7'968'000'000},
      {.name = "auto at exactly 7600 MiB", .memory = 7600 * mib, .starts = true},
      {.name = "auto one 16 MiB unit short", .memory = 7600 * mib - 1},
      {.name = "ON takes the memory rule", .policy = "ON", .memory = 7'968'000'000},
      {.name = "ON with enough memory", .policy = "ON", .starts = true},
      {.name = "failed memory query", .memory = std::nullopt},
      {.name = "a game is held", .game_held = true},
      {.name = "an install job runs", .install_busy = true},
      {.name = "not installed", .install_ready = false},
      {.name = "identity error", .answer = Error{"no account"}},
      {.name = "refresh pending", .answer = RefreshPending{}, .waits_for_refresh = true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    GameSession session;
    if (test.game_held) {
      // A child that exits at once takes the game's place; the decision must leave it in
      // session.game and build nothing.
      Result<platform::ChildProcess> held = platform::spawn_process(test::child_exiting(0));
      ASSERT_TRUE(held.ok());
      session.game = std::move(*held);
    }
    // Ends the held child at scope exit, whatever the case decided.
    test::GameReaper reaper(session.game);
    int memory_queries = 0;
    LaunchIdentity built_for;
    const PrestartContext context{
        .preload_policy = test.policy,
        .install_busy = test.install_busy,
        .install_ready = test.install_ready,
        .total_memory =
            [&] {
              ++memory_queries;
              return test.memory;
            },
        .fresh_session = [&] { return test.answer; },
        .build_spec =
            [&](const LaunchIdentity& identity) {
              built_for = identity;
              // Failing here means no process ever starts in this test; the error text is what the
              // check below compares.
              return Result<LaunchSpec>(Error{"could not start Java: stand-in"});
            },
    };
    const Status decided = maybe_preload_game(session, context);
    EXPECT_EQ(!decided.ok(), test.starts);
    if (test.starts) {
      EXPECT_EQ(decided.error(), "could not start Java: stand-in") << "the text unchanged";
      EXPECT_EQ(built_for.name, "Steve");
    }
    EXPECT_EQ(memory_queries > 0, test.asks_memory);
    EXPECT_EQ(session.prestart_after_refresh, test.waits_for_refresh);
    // session.game is untouched either way: a held child stays, and a failed build adds none.
    EXPECT_EQ(session.game.has_value(), test.game_held);
    // prestart stays false in every case, since no build succeeds.
    EXPECT_FALSE(session.prestart);
  }
}

TEST(PrestartDecision, PreStartsTheGameHidden) {
  test::StandInFolder folder;
  GameSession session;
  const PrestartContext context{
      .preload_policy = "on",
      .install_ready = true,
      .total_memory = [] { return std::optional<std::uint64_t>(); },
      .fresh_session = [] { return SessionAnswer(test::identity_named("Steve")); },
      .build_spec = [&](const LaunchIdentity&) { return Result<LaunchSpec>(folder.spec(true)); },
  };
  // Policy "on" starts even though the memory query gives nothing; this build returns a hand-off
  // spec, so a real game runs.
  ASSERT_TRUE(maybe_preload_game(session, context).ok());
  test::GameReaper reaper(session.game);
  ASSERT_TRUE(session.game);
  ASSERT_TRUE(session.prestart);
  // The game records "ready" once it is up; a "shown" event would mean it had become visible.
  EXPECT_TRUE(folder.wait_for_event("ready"));
  EXPECT_FALSE(folder.has_event("shown"));

  // With session.game now set, the second call still returns ok.
  ASSERT_TRUE(maybe_preload_game(session, context).ok());
  // Exactly one recorded event begins with "start ", so the held game was kept rather than
  // replaced.
  EXPECT_EQ(folder.events_after("start ").size(), 1u) << "a held game is not started twice";
}

}  // namespace
}  // namespace velka
