#include "util/json_document.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/plain_json_scanner.h"

namespace velka {
namespace {

using nlohmann::json;

// Builds the value tree from the reader's events, as the library's own reader would, and
// refuses a container that would nest past the limit.
class TreeBuilder {
 public:
  explicit TreeBuilder(json& root) : root_(root) {}

  bool null() { return place(nullptr); }
  bool boolean(bool value) { return place(value); }
  bool number_integer(std::int64_t value) { return place(value); }
  bool number_unsigned(std::uint64_t value) { return place(value); }
  bool number_float(double value, const std::string&) { return place(value); }
  bool string(std::string& value) { return place(std::move(value)); }
  bool binary(json::binary_t&) { return false; }  // JSON text holds none

  bool start_object(std::size_t) { return open(json::value_t::object); }
  bool start_array(std::size_t) { return open(json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(std::string& name) {
    member_ = &(*open_.back())[std::move(name)];
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& problem) {
    error_ = problem.what();
    return false;
  }

  // Why the reading stopped.
  Error error() const {
    return Error{error_.value_or(std::string(json_too_deep_text)), ErrorKind::invalid};
  }

 private:
  // Where the next value goes: the root, the end of the open array, or the member whose
  // key was read last. Only the innermost container is ever added to, so the pointers to
  // the open ones stay valid.
  template <typename Value>
  json* put(Value&& value) {
    if (open_.empty()) {
      root_ = json(std::forward<Value>(value));
      return &root_;
    }
    json& parent = *open_.back();
    if (parent.is_array()) {
      parent.emplace_back(std::forward<Value>(value));
      return &parent.back();
    }
    *member_ = json(std::forward<Value>(value));
    return member_;
  }

  template <typename Value>
  bool place(Value&& value) {
    put(std::forward<Value>(value));
    return true;
  }

  bool open(json::value_t kind) {
    if (open_.size() >= static_cast<std::size_t>(json_depth_limit)) return false;
    open_.push_back(put(kind));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  json& root_;
  std::vector<json*> open_;  // the containers not yet closed, outermost first
  json* member_ = nullptr;
  std::optional<std::string> error_;  // the library's description of a fault
};

}  // namespace

Result<nlohmann::json> parse_json(std::string_view text) {
  json value;
  TreeBuilder builder(value);
  if (!json::sax_parse(text, &builder)) return builder.error();
  return value;
}

Result<nlohmann::json> parse_plain_json(std::string_view text) {
  json value;
  TreeBuilder builder(value);
  switch (PlainJsonScanner(text, builder).run()) {
    case PlainScan::read:
      return value;
    case PlainScan::stopped:
      return builder.error();
    case PlainScan::gave_up:
      break;
  }
  return parse_json(text);
}

}  // namespace velka
