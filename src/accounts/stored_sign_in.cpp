#include "accounts/stored_sign_in.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/regular_file.h"
#include "platform/user_seal.h"
#include "util/base64.h"
#include "util/json_document.h"
#include "util/unicode.h"

namespace velka {
namespace {

enum class Field { name, uuid, access_token, expires_at, refresh_protected };

std::optional<Field> field_named(std::string_view key) {
  if (key == "name") return Field::name;
  if (key == "uuid") return Field::uuid;
  if (key == "access_token") return Field::access_token;
  if (key == "expires_at") return Field::expires_at;
  if (key == "refresh_protected") return Field::refresh_protected;
  return std::nullopt;
}

std::string* text_field(MsAccount& account, Field field) {
  switch (field) {
    case Field::name:
      return &account.name;
    case Field::uuid:
      return &account.uuid;
    case Field::access_token:
      return &account.access_token;
    case Field::refresh_protected:
      return &account.refresh_protected;
    case Field::expires_at:
      break;
  }
  return nullptr;
}

// Reads the file through parser events, so a duplicate field or a wrong type stops the read
// where it stands, and no tree of an ignored value is ever built.
class AccountSaxReader {
 public:
  explicit AccountSaxReader(MsAccount& account) : account_(account) {}

  bool null() { return on_scalar(); }
  bool boolean(bool) { return on_scalar(); }
  bool number_integer(std::int64_t value) { return on_integer(value); }
  bool number_unsigned(std::uint64_t value) {
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return on_scalar();
    }
    return on_integer(static_cast<std::int64_t>(value));
  }
  bool number_float(double, const std::string&) { return on_scalar(); }
  bool binary(nlohmann::json::binary_t&) { return false; }

  bool string(std::string& value) {
    const auto field = take_field();
    if (!field) return !at_top();
    std::string* target = text_field(account_, *field);
    if (target == nullptr) return false;
    *target = std::move(value);
    return true;
  }

  bool start_object(std::size_t) { return on_open(/*object=*/true); }
  bool start_array(std::size_t) { return on_open(/*object=*/false); }
  bool end_object() { return on_close(); }
  bool end_array() { return on_close(); }

  bool key(std::string& name) {
    if (depth_ != 1) return true;
    pending_ = field_named(name);
    if (!pending_) return true;
    const auto bit = 1U << static_cast<unsigned>(*pending_);
    if ((seen_ & bit) != 0) return false;
    seen_ |= bit;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
    return false;
  }

 private:
  // Before the outer object opens there is no field to fill and nothing may stand there.
  bool at_top() const { return depth_ == 0; }

  // The field the value at hand fills: only a member of the outer object has one.
  std::optional<Field> take_field() {
    if (depth_ != 1) return std::nullopt;
    return std::exchange(pending_, std::nullopt);
  }

  bool on_scalar() { return !take_field() && !at_top(); }

  bool on_integer(std::int64_t value) {
    const auto field = take_field();
    if (!field) return !at_top();
    if (*field != Field::expires_at) return false;
    account_.expires_at = value;
    return true;
  }

  bool on_open(bool object) {
    if (at_top() && !object) return false;
    if (take_field()) return false;
    return ++depth_ <= json_depth_limit;
  }

  bool on_close() {
    --depth_;
    return true;
  }

  MsAccount& account_;
  int depth_ = 0;
  std::optional<Field> pending_;
  unsigned seen_ = 0;
};

bool starts_with_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF");
}

// The refresh thread's body; its transfers stop when the job is cancelled.
Result<MsAccount> refresh_for_job(const MsAccount& account, TokenChainContext context,
                                  const CancelToken& cancel) {
  context.agent = context.agent.with_cancel(cancel);
  try {
    return refresh_stored_sign_in(account.refresh_protected, context);
  } catch (const std::exception& error) {
    return fail("the refresh failed: {}", error.what());
  }
}

}  // namespace

bool token_still_valid(std::string_view access_token, std::int64_t expires_at, std::int64_t now) {
  return !access_token.empty() && expires_at > now;
}

bool refresh_due_at_start(std::int64_t expires_at, std::int64_t now) {
  // A clock this close to the end of time would overflow the sum; every expiry is due then.
  if (now > std::numeric_limits<std::int64_t>::max() - start_refresh_window_seconds) return true;
  return expires_at < now + start_refresh_window_seconds;
}

std::optional<MsAccount> parse_account_json(std::string_view text) {
  // The parser takes a NUL byte for the end of the text, so whatever stood after one would
  // pass unread; valid JSON holds none.
  if (!is_valid_utf8(text) || starts_with_byte_order_mark(text) ||
      text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  MsAccount account;
  AccountSaxReader reader(account);
  if (!nlohmann::json::sax_parse(text, &reader)) return std::nullopt;
  return account;
}

std::optional<MsAccount> load_account(const std::filesystem::path& file) {
  const auto text = platform::read_regular_file(file, max_account_file_bytes);
  if (!text) return std::nullopt;
  return parse_account_json(*text);
}

std::string account_json_text(const MsAccount& account) {
  const nlohmann::ordered_json object = {
      {"name", account.name},
      {"uuid", account.uuid},
      {"access_token", account.access_token},
      {"expires_at", account.expires_at},
      {"refresh_protected", account.refresh_protected},
  };
  return object.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
}

Status save_account(const MsAccount& account, const std::filesystem::path& file) {
  return platform::replace_bounded_file(file, account_json_text(account), max_account_file_bytes,
                                        platform::FileAccess::owner_only);
}

Result<MsAccount> refresh_stored_sign_in(std::string_view refresh_protected,
                                         const TokenChainContext& context) {
  const auto sealed = base64_decode(refresh_protected);
  if (!sealed) return fail(ErrorKind::invalid, stored_sign_in_unreadable);
  const auto refresh_token = platform::unseal_for_user(*sealed, context.seal_key_folder);
  if (!refresh_token || !is_valid_utf8(*refresh_token)) {
    return fail(ErrorKind::invalid, stored_sign_in_unreadable);
  }

  const auto reply =
      post_token_form(context, refresh_token_form(context.endpoints, *refresh_token));
  if (!reply) return reply.failure();
  return microsoft_sign_in(context, *reply);
}

bool spawn_refresh_thread(AccountJob& job, const MsAccount& account, TokenChainContext context) {
  const bool started = job.refresh.start(
      [account, context = std::move(context)](const CancelToken& cancel) {
        return refresh_for_job(account, context, cancel);
      },
      // The poll reports this like any failed refresh.
      [](std::string_view reason) -> Result<MsAccount> {
        return fail("cannot start the refresh: {}", reason);
      });
  if (started) job.drop_result = false;
  return started;
}

bool refresh_stored_sign_in_at_start(AccountJob& job, const std::optional<MsAccount>& account,
                                     std::int64_t now, TokenChainContext context) {
  if (!account || !refresh_due_at_start(account->expires_at, now)) return false;
  return spawn_refresh_thread(job, *account, std::move(context));
}

std::optional<Result<MsAccount>> take_refresh_result(AccountJob& job) {
  auto result = job.refresh.take_result();
  if (!result || std::exchange(job.drop_result, false)) return std::nullopt;
  return result;
}

void drop_refresh_result(AccountJob& job) {
  if (!job.busy()) return;
  job.drop_result = true;
  job.refresh.cancel();
}

}  // namespace velka
