/*
 * Tests how an account record is written to and read from its file, when its game token counts as
 * current or due for refresh, and how a stored sign-in is refreshed on a background job. The save
 * tests check owner-only modes, that no temporary file is left behind, and that a failed write
 * keeps the old file. The load tests run every text through both parse_account_json and
 * load_account. The refresh tests use RefreshSetup: its services record each token request body
 * and can hold or script replies, and its sealed() seals text with the test's keys. The job tests
 * spawn a refresh, wait with refresh_ends and take the result once.
 */
#include "accounts/stored_sign_in.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness/contained_run.h"
#include "harness/file_facts.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "platform/user_seal.h"
#include "unit/accounts/refresh_setup.h"
#include "unit/install/options_test_files.h"
#include "util/base64.h"

namespace velka {
namespace {

namespace fs = std::filesystem;
using test::RefreshSetup;
using namespace std::string_literals;

// The extremes of the expiry type, used to show that the expiry comparisons and the parser neither
// overflow nor wrap.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

using test::read_file;
using test::write_file;

// A complete account with every field non-empty, so a save or load that loses any field fails the
// comparison.
const MsAccount kSteve{"Steve", "0123456789abcdef0123456789abcdef", "game.token", 1700000000,
                       "c2VhbGVk"};

// The pairs of a form body, in order, still encoded.
std::vector<std::string> form_pairs(const std::string& body) {
  // Splits on every '&' without decoding. Because the loop runs while start <= size, an empty body
  // gives one empty pair and a trailing '&' gives a final empty pair. For example "a&" gives "a"
  // then "".
  std::vector<std::string> pairs;
  std::size_t start = 0;
  while (start <= body.size()) {
    // find returns npos when no '&' is left, and min clamps it to the body's end so substr takes
    // the rest.
    const std::size_t end = std::min(body.find('&', start), body.size());
    pairs.push_back(body.substr(start, end - start));
    start = end + 1;
  }
  return pairs;
}

TEST(AccountFile, TextIsPrettyInRecordOrderWithEscapesAndNoFinalLineBreak) {
  const MsAccount account{"Jörg \"the\" \\ 🙂", "uuid\n\t", "tok\x01\x1f", -42, "c2VhbGVk"};
  EXPECT_EQ(account_json_text(account),
            "{\n"
            "  \"name\": \"Jörg \\\"the\\\" \\\\ 🙂\",\n"
            "  \"uuid\": \"uuid\\n\\t\",\n"
            "  \"access_token\": \"tok\\u0001\\u001f\",\n"
            "  \"expires_at\": -42,\n"
            "  \"refresh_protected\": \"c2VhbGVk\"\n"
            "}");
}

TEST(AccountFile, SaveCreatesTheFolderAndAPrivateFileThatLoadsBack) {
  test::TempDir dir;
  const fs::path file = dir.path() / "data" / "account.json";
  // The permissive creation mask lives only inside this lambda, so it covers the save alone. The
  // owner-only result then has to come from the save itself rather than from the process mask.
  const Status saved = [&] {
    const test::PermissiveCreationMask any_mode;
    return save_account(kSteve, file);
  }();
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(test::who_may_open(file), test::owner_alone);
  EXPECT_EQ(read_file(file), account_json_text(kSteve));
  EXPECT_EQ(load_account(file), kSteve);
  // Exactly one entry in the folder shows that whatever the save wrote on the way was renamed or
  // removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file left";
}

TEST(AccountFile, SaveReplacesAnOpenFileWithAPrivateOne) {
  test::TempDir dir;
  const fs::path file = dir.path() / "account.json";
  // The file lacks access_token and expires_at, so the load fills in "" and 0. The expected text
  // below shows that the save writes those defaults out in full.
  write_file(file, R"({"refresh_protected":"x","name":"Old","uuid":"u"})");
  // World-readable modes on the old file show that the replacement does not inherit them.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  auto account = load_account(file);
  ASSERT_TRUE(account);
  account->expires_at = 5;
  ASSERT_TRUE(save_account(*account, file));
  EXPECT_EQ(test::who_may_open(file), test::owner_alone);
  EXPECT_EQ(read_file(file),
            "{\n  \"name\": \"Old\",\n  \"uuid\": \"u\",\n  \"access_token\": \"\",\n"
            "  \"expires_at\": 5,\n  \"refresh_protected\": \"x\"\n}");
}

TEST(AccountFile, SaveIntoAnUnwritablePlaceReportsIt) {
  test::TempDir dir;
  write_file(dir.path() / "file", "not a folder");
  // The parent path is a regular file, so neither the folder nor the file can be made and the save
  // must return a failing Status.
  EXPECT_FALSE(save_account(kSteve, dir.path() / "file" / "account.json"));
}

// The disk fills up while the new account is written: the stored sign-in stays byte for byte,
// and the save says it failed.
TEST(AccountFile, SaveOnAFullDiskKeepsTheOldFileAndReportsIt) {
  test::TempDir dir;
  const fs::path file = dir.path() / "account.json";
  ASSERT_TRUE(save_account(kSteve, file));
  MsAccount longer = kSteve;
  // The 2000-byte token makes the new text far larger than the saved one, so the write runs out of
  // room on the full disk while the old file is still in place.
  longer.access_token = std::string(2000, 't');
  const int saved =
      test::run_on_full_disk(file, 200, [&] { return save_account(longer, file) ? 0 : 1; });
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(read_file(file), account_json_text(kSteve));
  // No partial or temporary file remains beside the kept file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AccountFile, LoadIsStrict) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<MsAccount> expected;
  };
  const MsAccount only_name{"Steve", "", "", 0, ""};
  // Counting the outer object, this nests 126 levels and is accepted. The next case nests 128 and
  // is refused, so the depth limit lies between the two.
  const std::string deep_ignored =
      R"({"name":"Steve","x":)" + std::string(125, '[') + std::string(125, ']') + "}";
  const std::string too_deep =
      R"({"name":"Steve","x":)" + std::string(127, '[') + std::string(127, ']') + "}";
  // Known keys must have their exact JSON type and appear at most once. Unknown keys may be of any
  // type and may repeat. Missing keys default to "" or 0. Any text that is not exactly one object
  // is refused.
  const Case cases[] = {
      {"a saved file", account_json_text(kSteve), kSteve},
      {"only a name", R"({"name":"Steve"})", only_name},
      {"empty object", "{}", MsAccount{}},
      {"other order, compact",
       R"({"refresh_protected":"c2VhbGVk","expires_at":1700000000,"access_token":"game.token",)"
       R"("uuid":"0123456789abcdef0123456789abcdef","name":"Steve"})",
       kSteve},
      {"unknown keys of any type ignored",
       R"({"name":"Steve","extra":{"name":1,"list":[null,true,1.5]},"more":-1})", only_name},
      {"unknown key twice", R"({"name":"Steve","x":1,"x":2})", only_name},
      {"white space around", " \r\n\t{\"name\":\"Steve\"} \n", only_name},
      {"negative expiry", R"({"expires_at":-5})", MsAccount{"", "", "", -5, ""}},
      {"largest expiry", R"({"expires_at":9223372036854775807})", MsAccount{"", "", "", kMax, ""}},
      {"smallest expiry", R"({"expires_at":-9223372036854775808})",
       MsAccount{"", "", "", kMin, ""}},
      {"escaped text", R"({"name":"St\u00e9ve\n"})", MsAccount{"Stéve\n", "", "", 0, ""}},
      {"nesting just inside the limit", deep_ignored, only_name},
      {"expiry as text", R"({"expires_at":"1700000000"})", std::nullopt},
      {"expiry with a fraction", R"({"expires_at":1.5})", std::nullopt},
      {"expiry as a whole float", R"({"expires_at":17.0})", std::nullopt},
      {"expiry with an exponent", R"({"expires_at":1e3})", std::nullopt},
      {"expiry past 64 bits", R"({"expires_at":9223372036854775808})", std::nullopt},
      {"expiry null", R"({"expires_at":null})", std::nullopt},
      {"name as number", R"({"name":5})", std::nullopt},
      {"name null", R"({"name":null})", std::nullopt},
      {"name as object", R"({"name":{}})", std::nullopt},
      {"token as array", R"({"access_token":["a"]})", std::nullopt},
      {"uuid as bool", R"({"uuid":true})", std::nullopt},
      {"name twice", R"({"name":"Steve","name":"Alex"})", std::nullopt},
      {"expiry twice", R"({"expires_at":1,"expires_at":1})", std::nullopt},
      {"array instead of object", R"(["Steve","u","t",1,"r"])", std::nullopt},
      {"text instead of object", R"("Steve")", std::nullopt},
      {"null", "null", std::nullopt},
      {"empty", "", std::nullopt},
      {"not JSON", "name=Steve", std::nullopt},
      {"cut short", R"({"name":"Steve")", std::nullopt},
      {"trailing text", R"({"name":"Steve"} {})", std::nullopt},
      {"trailing comma", R"({"name":"Steve",})", std::nullopt},
      {"byte order mark", "\xEF\xBB\xBF{\"name\":\"Steve\"}", std::nullopt},
      {"invalid UTF-8 in a text", "{\"name\":\"St\xFF\"}", std::nullopt},
      {"lone surrogate", R"({"name":"\ud800"})", std::nullopt},
      {"nesting past the limit", too_deep, std::nullopt},
      // The parser would stop at a NUL byte and never see what follows.
      {"NUL and a second object", "{\"name\":\"N\"}\0{\"name\":\"evil\"}"s, std::nullopt},
      {"NUL after the object", "{\"name\":\"Steve\"}\0"s, std::nullopt},
  };
  test::TempDir dir;
  const fs::path file = dir.path() / "account.json";
  // Each case goes through both parse_account_json and load_account. This makes reading the file
  // no laxer than parsing, above all for the NUL cases, whose std::string text keeps its embedded
  // NUL on the way to the file.
  for (const Case& c : cases) {
    EXPECT_EQ(parse_account_json(c.text), c.expected) << c.what;
    write_file(file, c.text);
    EXPECT_EQ(load_account(file), c.expected) << c.what << " (from the file)";
  }
}

TEST(AccountFile, MissingOrUnreadableFileGivesNone) {
  test::TempDir dir;
  // A missing file gives nullopt rather than an error.
  EXPECT_EQ(load_account(dir.path() / "account.json"), std::nullopt);
  fs::create_directory(dir.path() / "folder.json");
  // A folder at the path also gives nullopt, not an error.
  EXPECT_EQ(load_account(dir.path() / "folder.json"), std::nullopt);
}

TEST(StoredSignIn, TokenIsCurrentOnlyWhenNotEmptyAndExpiringAfterNow) {
  struct Case {
    const char* token;
    std::int64_t expires_at;
    std::int64_t now;
    bool current;
  };
  // Current means a non-empty token and expires_at strictly greater than now. So 1000 at 1000 and
  // kMax at kMax are both not current, and an empty token is never current.
  const Case cases[] = {
      {"t", 1000, 1000, false}, {"t", 1001, 1000, true}, {"", 2000, 1000, false},
      {"t", 999, 1000, false},  {"t", 1, 0, true},       {"t", 0, 0, false},
      {"t", kMax, kMax, false}, {"t", kMin, 0, false},   {"t", kMax, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(token_still_valid(c.token, c.expires_at, c.now), c.current)
        << "'" << c.token << "' " << c.expires_at << " at " << c.now;
  }
  // Checks only that the clock gives a plausible present Unix time rather than zero or a small
  // count.
  EXPECT_GT(unix_now_seconds(), 1'600'000'000);
}

TEST(StoredSignIn, RefreshIsDueAtStartWithinThreeHours) {
  struct Case {
    std::int64_t expires_at;
    std::int64_t now;
    bool due;
  };
  const std::int64_t now = 1'700'000'000;
  // The window is 10800 seconds. The refresh is due when fewer than 10800 remain, so now+10799 is
  // due and now+10800 is not. The kMin and kMax rows show the comparison does not overflow:
  // kMax-10800 at kMax is not due, while kMin expiry is always due.
  const Case cases[] = {
      {now + 2 * 3600, now, true},
      {now + 4 * 3600, now, false},
      {now + 10800, now, false},
      {now + 10799, now, true},
      {0, now, true},
      {kMin, now, true},
      {kMax, now, false},
      {kMax, kMax - 10800, false},
      {kMax, kMax - 10799, true},
      {kMax, kMax, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refresh_due_at_start(c.expires_at, c.now), c.due) << c.expires_at << " at " << c.now;
  }
}

TEST(RefreshStoredSignIn, AnUnreadableSealedTokenAsksToSignInAgainWithoutARequest) {
  RefreshSetup setup;
  test::TempDir other_user;
  // Sealed with a key folder of a separate temporary folder, standing for a different user's key.
  const auto foreign = platform::seal_for_user("refresh", other_user.path());
  ASSERT_TRUE(foreign);
  const std::string mine = setup.sealed("refresh");
  std::string tampered = *base64_decode(mine);
  // Flips the lowest bit of the last sealed byte, so the Base64 text stays well-formed and only
  // the unsealing can notice the change.
  tampered.back() = static_cast<char>(tampered.back() ^ 1);
  const struct {
    const char* what;
    std::string refresh_protected;
  } cases[] = {
      {"empty", ""},
      {"not Base64", "not base64!"},
      {"Base64 without padding", mine.substr(0, mine.find('=')) + "A"},
      {"white space inside", mine.substr(0, 4) + " " + mine.substr(4)},
      {"too short to be sealed", base64_encode("short")},
      {"sealed under another user's key", base64_encode(*foreign)},
      {"changed after sealing", base64_encode(tampered)},
      {"unsealed bytes not UTF-8", setup.sealed("refresh\xff")},
  };
  // Cases that do not hold on Windows, where DPAPI seals: it seals for the Windows user
  // whatever key folder it is given, and where the last Base64 group had one padding
  // character, the case's text decodes to the sealed bytes and one zero byte more, which
  // CryptUnprotectData (wine's at least) unseals as the sealed bytes alone.
  const std::map<std::string_view, std::string> windows_reasons = {
      {"sealed under another user's key", "DPAPI seals for the Windows user running the test"},
      {"Base64 without padding",
       "CryptUnprotectData unseals a sealed blob followed by an extra byte"},
  };
  // A case is skipped only on a Windows build, only when it is listed with a reason, and only when
  // case_left_out accepts it.
  for (const auto& c : cases) {
    const auto windows_reason = windows_reasons.find(c.what);
    if (test::built_for_windows() && windows_reason != windows_reasons.end() &&
        test::case_left_out(c.what, windows_reason->second)) {
      continue;
    }
    // Each unreadable form gives the same message asking the user to sign in again.
    const auto result = refresh_stored_sign_in(c.refresh_protected, setup.context);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), "the stored sign in could not be read, sign in again") << c.what;
  }
  // No token body was recorded, so no unreadable case ever reached the token endpoint.
  EXPECT_TRUE(setup.services.token_bodies().empty());
}

TEST(RefreshStoredSignIn, SendsTheRefreshFormAndReturnsTheNewlySealedAccount) {
  RefreshSetup setup;
  // The old refresh token holds a space, '/', '+' and '='. This shows form encoding: the space
  // becomes '+' and the others become percent escapes, as pairs[1] expects.
  const auto result = refresh_stored_sign_in(setup.sealed("old refresh/+="), setup.context);
  ASSERT_TRUE(result) << result.error();

  const auto bodies = setup.services.token_bodies();
  ASSERT_EQ(bodies.size(), 1u);
  const auto pairs = form_pairs(bodies[0]);
  // Exactly five pairs in a fixed order. The values of client_id, redirect_uri and scope are only
  // checked by prefix.
  ASSERT_EQ(pairs.size(), 5u) << bodies[0];
  EXPECT_TRUE(pairs[0].starts_with("client_id=")) << pairs[0];
  EXPECT_EQ(pairs[1], "refresh_token=old+refresh%2F%2B%3D");
  EXPECT_EQ(pairs[2], "grant_type=refresh_token");
  EXPECT_TRUE(pairs[3].starts_with("redirect_uri=")) << pairs[3];
  EXPECT_TRUE(pairs[4].starts_with("scope=")) << pairs[4];

  // Name, uuid and game token come from the services' scripted replies.
  EXPECT_EQ(result->name, "Alex");
  EXPECT_EQ(result->uuid, "fedcba9876543210fedcba9876543210");
  EXPECT_EQ(result->access_token, "new-game-token");
  EXPECT_GT(result->expires_at, unix_now_seconds());
  // The new refresh token is stored only sealed. Unsealing it with the test's keys must give the
  // refresh token the server returned.
  const auto sealed = base64_decode(result->refresh_protected);
  ASSERT_TRUE(sealed);
  const auto refresh = platform::unseal_for_user(*sealed, setup.keys.path());
  ASSERT_TRUE(refresh) << refresh.error();
  EXPECT_EQ(*refresh, "new-refresh");
}

TEST(RefreshStoredSignIn, TokenEndpointFailuresComeBackUnchanged) {
  const struct {
    int status;
    std::string body;
    std::string error;
  } cases[] = {
      {400, R"({"error":"invalid_grant"})", R"(HTTP 400: {"error":"invalid_grant"})"},
      {500, std::string(300, 'x'), "HTTP 500: " + std::string(240, 'x')},
      {200, R"({"error_description":"try later"})", "Microsoft did not return a token: try later"},
      {200, R"({"token_type":"bearer"})", "Microsoft did not return a token: unknown error"},
  };
  // One sealed token serves every case. reply_to_token sets the reply for the next request.
  RefreshSetup setup;
  const std::string sealed = setup.sealed("refresh");
  // A non-200 reply gives "HTTP <status>: " plus the body cut to 240 characters. A 200 reply
  // without a token gives error_description, or "unknown error" when that is absent.
  for (const auto& c : cases) {
    setup.services.reply_to_token(c.status, c.body);
    const auto result = refresh_stored_sign_in(sealed, setup.context);
    ASSERT_FALSE(result) << c.status;
    EXPECT_EQ(result.error(), c.error);
  }
}

// Waits for the refresh thread to end, as a frame would find it ended later.
::testing::AssertionResult refresh_ends(const AccountJob& job) {
  // The one-minute deadline makes a hung refresh thread fail the test instead of blocking it.
  if (job.refresh.ended_by(std::chrono::steady_clock::now() + std::chrono::minutes(1))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the refresh did not end";
}

TEST(RefreshThread, DeliversOneResultThenTheJobIsIdle) {
  RefreshSetup setup;
  AccountJob job;
  EXPECT_EQ(take_refresh_result(job), std::nullopt) << "nothing started";

  MsAccount stored = kSteve;
  stored.refresh_protected = setup.sealed("refresh");
  ASSERT_TRUE(spawn_refresh_thread(job, stored, setup.context));
  // The job is busy from the spawn until its result has been taken. Taking the result is what
  // leaves the job idle, so a second take finds nothing.
  EXPECT_TRUE(job.busy());
  ASSERT_TRUE(refresh_ends(job));

  auto result = take_refresh_result(job);
  ASSERT_TRUE(result);
  ASSERT_TRUE(*result) << result->error();
  EXPECT_EQ((*result)->name, "Alex");
  EXPECT_FALSE(job.busy());
  EXPECT_EQ(take_refresh_result(job), std::nullopt);

  // Idle again, so the next refresh may start.
  ASSERT_TRUE(spawn_refresh_thread(job, stored, setup.context));
  ASSERT_TRUE(refresh_ends(job));
  EXPECT_TRUE(take_refresh_result(job));
}

TEST(RefreshThread, ASecondRefreshWhileOneRunsDoesNothing) {
  RefreshSetup setup;
  // Replies are held so the first refresh stays in flight. The 400 reply is queued for when they
  // are released.
  setup.services.hold_token_replies();
  setup.services.reply_to_token(400, "first");
  AccountJob job;
  MsAccount stored = kSteve;
  stored.refresh_protected = setup.sealed("refresh");
  ASSERT_TRUE(spawn_refresh_thread(job, stored, setup.context));
  // While the job is busy, both a direct spawn and the start-up refresh return false and send
  // nothing.
  EXPECT_FALSE(spawn_refresh_thread(job, stored, setup.context));
  EXPECT_FALSE(refresh_stored_sign_in_at_start(job, stored, stored.expires_at, setup.context));
  EXPECT_TRUE(job.busy());
  EXPECT_EQ(take_refresh_result(job), std::nullopt) << "still running";

  // Releases the held reply, letting the first refresh finish with the queued 400.
  setup.services.open();
  ASSERT_TRUE(refresh_ends(job));
  const auto result = take_refresh_result(job);
  ASSERT_TRUE(result) << "the first refresh's result stayed in place";
  EXPECT_EQ(result->error(), "HTTP 400: first");
  // One request in all proves the refused refreshes never reached the server.
  EXPECT_EQ(setup.services.token_bodies().size(), 1u);
}

// Sign-out while a refresh waits on the server: the refresh is cancelled at once and its
// result never comes out, though the job is busy until the thread has ended.
TEST(RefreshThread, ADroppedResultNeverComesOut) {
  RefreshSetup setup;
  setup.services.hold_token_replies();
  AccountJob job;
  MsAccount stored = kSteve;
  stored.refresh_protected = setup.sealed("refresh");
  ASSERT_TRUE(spawn_refresh_thread(job, stored, setup.context));
  const auto asked = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // Polls every 2 ms, for at most a minute, until the held request has reached the server.
  while (setup.services.token_bodies().empty() && std::chrono::steady_clock::now() < asked) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(setup.services.token_bodies().size(), 1u) << "the refresh is waiting on the server";

  // Dropping cancels the waiting request. The job still reports busy until the thread has ended
  // and take_refresh_result has been called, which returns nullopt and clears drop_result.
  drop_refresh_result(job);
  EXPECT_TRUE(job.busy());
  ASSERT_TRUE(refresh_ends(job)) << "the held request is abandoned, not waited for";
  EXPECT_EQ(take_refresh_result(job), std::nullopt);
  EXPECT_FALSE(job.busy());
  EXPECT_FALSE(job.drop_result) << "spent on the dropped result";

  // The next refresh's result comes out as usual.
  setup.services.open();
  ASSERT_TRUE(spawn_refresh_thread(job, stored, setup.context));
  ASSERT_TRUE(refresh_ends(job));
  const auto next = take_refresh_result(job);
  ASSERT_TRUE(next);
  EXPECT_TRUE(*next) << next->error();
}

TEST(RefreshAtStart, StartsForASignInExpiringWithinThreeHours) {
  RefreshSetup setup;
  const std::int64_t now = 1'700'000'000;
  MsAccount stored = kSteve;
  stored.refresh_protected = setup.sealed("refresh");
  // A missing sign-in never starts. Otherwise starting follows refresh_due_at_start: four hours
  // left is not due and two hours is. An empty token does not stop the start.
  const struct {
    const char* what;
    std::optional<MsAccount> account;
    bool starts;
  } cases[] = {
      {"no stored sign-in", std::nullopt, false},
      {"expires in four hours", MsAccount{"S", "u", "t", now + 4 * 3600, ""}, false},
      {"expires in two hours", MsAccount{"S", "u", "t", now + 2 * 3600, ""}, true},
      {"no token, expiry in the future", MsAccount{"S", "u", "", now + 2 * 3600, ""}, true},
  };
  for (const auto& c : cases) {
    AccountJob job;
    EXPECT_EQ(refresh_stored_sign_in_at_start(job, c.account, now, setup.context), c.starts)
        << c.what;
    // A started refresh leaves the job busy; a refused one leaves it idle.
    EXPECT_EQ(job.busy(), c.starts) << c.what;
  }
}

// A file holding only a name counts as expired and its refresh cannot read a token; the
// file stays as it was.
TEST(RefreshAtStart, ANameOnlyFileRefreshesAndFailsToReadTheToken) {
  // The name-only file loads with expires_at 0, so the refresh is due. Its empty refresh_protected
  // cannot be unsealed, which gives the sign-in-again error. No request is sent and the file is
  // left untouched, since the refresh never writes it.
  RefreshSetup setup;
  test::TempDir data;
  const fs::path file = data.path() / "account.json";
  const std::string text = R"({"name":"Steve"})";
  write_file(file, text);

  AccountJob job;
  ASSERT_TRUE(
      refresh_stored_sign_in_at_start(job, load_account(file), unix_now_seconds(), setup.context));
  ASSERT_TRUE(refresh_ends(job));
  const auto result = take_refresh_result(job);
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error(), "the stored sign in could not be read, sign in again");
  EXPECT_EQ(read_file(file), text);
  EXPECT_TRUE(setup.services.token_bodies().empty());
}

}  // namespace
}  // namespace velka
