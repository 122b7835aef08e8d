// The strict reader of the settings file. Every value must have exactly its key's type;
// nothing is converted, so a hand-edited file with a wrong value falls back to defaults
// instead of half-applying.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>

#include "settings/config_fields.h"
#include "util/json_document.h"

namespace velka {
namespace {

// One scalar JSON value as the parser reports it; negative integers arrive as int64.
using Scalar = std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double,
                            std::string>;

std::optional<AccountKind> account_kind_from_name(std::string_view name) {
  for (auto kind : {AccountKind::offline, AccountKind::microsoft, AccountKind::launcher}) {
    if (account_kind_name(kind) == name) return kind;
  }
  return std::nullopt;
}

// Out-of-range values become infinities (later repaired), avoiding the undefined
// behaviour of converting a double that no float can hold.
float to_float(double value) {
  constexpr float largest = std::numeric_limits<float>::max();
  if (std::fabs(value) > static_cast<double>(largest)) {
    return value > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

struct ScalarAssigner {
  Config& config;
  const Scalar& value;

  bool operator()(std::string Config::*member) const {
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) return false;
    config.*member = *text;
    return true;
  }
  bool operator()(AccountKind Config::*member) const {
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) return false;
    const auto kind = account_kind_from_name(*text);
    if (!kind) return false;
    config.*member = *kind;
    return true;
  }
  bool operator()(std::uint32_t Config::*member) const {
    const auto* number = std::get_if<std::uint64_t>(&value);
    if (number == nullptr || *number > std::numeric_limits<std::uint32_t>::max()) return false;
    config.*member = static_cast<std::uint32_t>(*number);
    return true;
  }
  bool operator()(bool Config::*member) const {
    const auto* flag = std::get_if<bool>(&value);
    if (flag == nullptr) return false;
    config.*member = *flag;
    return true;
  }
  bool operator()(float Config::*member) const {
    if (const auto* number = std::get_if<double>(&value)) {
      config.*member = to_float(*number);
    } else if (const auto* whole = std::get_if<std::uint64_t>(&value)) {
      config.*member = static_cast<float>(*whole);
    } else if (const auto* negative = std::get_if<std::int64_t>(&value)) {
      config.*member = static_cast<float>(*negative);
    } else {
      return false;
    }
    return true;
  }
};

// Reads the settings through parser events, so duplicates, types and depth are judged as
// the text is read, and no tree of an arbitrarily nested ignored value is ever built.
class ConfigSaxReader {
 public:
  explicit ConfigSaxReader(Config& config) : config_(config) {}

  bool null() { return on_scalar(nullptr); }
  bool boolean(bool value) { return on_scalar(value); }
  bool number_integer(std::int64_t value) { return on_scalar(value); }
  bool number_unsigned(std::uint64_t value) { return on_scalar(value); }
  bool number_float(double value, const std::string&) { return on_scalar(value); }
  bool string(std::string& value) { return on_scalar(std::move(value)); }
  bool binary(nlohmann::json::binary_t&) { return false; }

  bool start_object(std::size_t) { return on_open(true); }
  bool start_array(std::size_t) { return on_open(false); }
  bool end_object() { return on_close(); }
  bool end_array() { return on_close(); }

  bool key(std::string& name) {
    if (account_state_ == AccountObjectState::expect_key) return on_account_key(name);
    if (account_state_ != AccountObjectState::none) return false;
    if (skipping() || depth_ != 1) return true;
    return on_member_key(name);
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
    return false;
  }

 private:
  enum class AccountObjectState { none, expect_key, expect_null, expect_end };

  bool skipping() const { return skip_from_depth_ != 0; }

  // A value at member position: the value of an object member, or an array element.
  bool at_member_value() const { return depth_ == 1 && !skipping(); }

  bool on_member_key(const std::string& name) {
    pending_ = nullptr;
    for (std::size_t i = 0; i < config_fields.size(); ++i) {
      if (config_fields[i].key != name) continue;
      if (seen_.test(i)) return false;
      seen_.set(i);
      pending_ = &config_fields[i];
    }
    return true;
  }

  // The field the next member value fills; none for an ignored object member.
  std::optional<const ConfigField*> take_field_for_value(bool& ok) {
    ok = true;
    if (array_form_) {
      if (next_index_ >= config_fields.size()) {
        ok = false;
        return std::nullopt;
      }
      return &config_fields[next_index_++];
    }
    const ConfigField* field = std::exchange(pending_, nullptr);
    if (field == nullptr) return std::nullopt;
    return field;
  }

  bool on_scalar(Scalar value) {
    if (account_state_ == AccountObjectState::expect_null) {
      if (!std::holds_alternative<std::nullptr_t>(value)) return false;
      account_state_ = AccountObjectState::expect_end;
      return true;
    }
    if (account_state_ != AccountObjectState::none) return false;
    if (!at_member_value()) return true;
    bool ok = true;
    const auto field = take_field_for_value(ok);
    if (!ok) return false;
    if (!field) return true;
    return std::visit(ScalarAssigner{config_, value}, (*field)->member);
  }

  bool on_open(bool is_object) {
    if (account_state_ != AccountObjectState::none) return false;
    if (++depth_ > json_depth_limit) return false;
    if (depth_ == 1) {
      array_form_ = !is_object;
      return true;
    }
    if (depth_ != 2 || skipping()) return true;
    bool ok = true;
    const auto field = take_field_for_value(ok);
    if (!ok) return false;
    if (!field) {
      skip_from_depth_ = depth_;
      return true;
    }
    if (!is_object || !std::holds_alternative<AccountKind Config::*>((*field)->member)) {
      return false;
    }
    account_member_ = std::get<AccountKind Config::*>((*field)->member);
    account_state_ = AccountObjectState::expect_key;
    return true;
  }

  bool on_close() {
    if (account_state_ == AccountObjectState::expect_end) {
      config_.*account_member_ = account_kind_;
      account_state_ = AccountObjectState::none;
    } else if (account_state_ != AccountObjectState::none) {
      return false;
    }
    if (skip_from_depth_ == depth_) skip_from_depth_ = 0;
    --depth_;
    return true;
  }

  bool on_account_key(const std::string& name) {
    const auto kind = account_kind_from_name(name);
    if (!kind) return false;
    account_kind_ = *kind;
    account_state_ = AccountObjectState::expect_null;
    return true;
  }

  Config& config_;
  int depth_ = 0;
  bool array_form_ = false;
  std::size_t next_index_ = 0;
  std::bitset<config_fields.size()> seen_;
  const ConfigField* pending_ = nullptr;
  int skip_from_depth_ = 0;
  AccountObjectState account_state_ = AccountObjectState::none;
  AccountKind Config::*account_member_ = nullptr;
  AccountKind account_kind_ = AccountKind::offline;
};

bool is_json_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string_view account_kind_name(AccountKind kind) {
  switch (kind) {
    case AccountKind::offline:
      return "offline";
    case AccountKind::microsoft:
      return "microsoft";
    case AccountKind::launcher:
      return "launcher";
  }
  return "offline";
}

std::string unknown_account_kind_error(std::string_view name) {
  return fmt::format("unknown variant `{}`, expected one of `offline`, `microsoft`, `launcher`",
                     name);
}

Result<Config> deserialize_config(std::string_view text) {
  // The parser takes a NUL byte for the end of the text, so whatever stood after one would
  // pass unread; valid JSON holds none.
  if (text.find('\0') != std::string_view::npos) return fail("settings file is not valid");
  // The parser would skip a byte-order mark; the file format does not allow one.
  const auto first = std::find_if_not(text.begin(), text.end(), is_json_white_space);
  if (first == text.end() || (*first != '{' && *first != '[')) {
    return fail("expected a JSON object or array");
  }
  Config config = default_config();
  ConfigSaxReader reader(config);
  if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true)) {
    return fail("settings file is not valid");
  }
  return config;
}

}  // namespace velka
