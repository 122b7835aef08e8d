#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "settings/config_fields.h"

namespace velka {
namespace {

std::string json_string(const std::string& text) {
  // Settings texts can come from outside (another launcher's player name); a broken
  // UTF-8 sequence is replaced rather than making the save fail.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Moves "1e+16" to the plainer "1e16" and "1e-07" to "1e-7".
std::string tidy_exponent(std::string text) {
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return mantissa + "e" + sign + exponent;
}

// The shortest text that reads back as the same float, always with a fraction or an
// exponent so it stays recognisably a decimal number ("1.0", not "1").
std::string float_text(float value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, written.ptr);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return tidy_exponent(text);
}

struct ValueWriter {
  const Config& config;

  std::string operator()(std::string Config::*member) const { return json_string(config.*member); }
  std::string operator()(AccountKind Config::*member) const {
    return json_string(std::string(account_kind_name(config.*member)));
  }
  std::string operator()(std::uint32_t Config::*member) const {
    return std::to_string(config.*member);
  }
  std::string operator()(bool Config::*member) const { return config.*member ? "true" : "false"; }
  std::string operator()(float Config::*member) const { return float_text(config.*member); }
};

}  // namespace

std::string serialize_config(const Config& config) {
  std::string text = "{\n";
  for (std::size_t i = 0; i < config_fields.size(); ++i) {
    const auto& field = config_fields[i];
    text += "  \"";
    text += field.key;
    text += "\": ";
    text += std::visit(ValueWriter{config}, field.member);
    text += i + 1 < config_fields.size() ? ",\n" : "\n";
  }
  text += "}";
  return text;
}

}  // namespace velka
