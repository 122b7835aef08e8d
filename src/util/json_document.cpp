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

const JsonShape* member_shape(const JsonShape& parent, const std::string& key) {
  if (&parent == &json_whole()) return &parent;
  return parent.member ? parent.member(key) : nullptr;
}

const JsonShape* element_shape(const JsonShape& parent, std::size_t index) {
  if (&parent == &json_whole()) return &parent;
  return parent.element ? parent.element(index) : nullptr;
}

// Builds the value tree of what the shape keeps from the reader's events, as the library's
// own reader would, and refuses a container that would nest past the limit, kept or not.
class TreeBuilder {
 public:
  TreeBuilder(json& root, const JsonShape& shape) : root_(root), root_shape_(shape) {}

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
    if (dropped_depth_ > 0) return true;
    const Open& parent = open_.back();
    member_shape_ = member_shape(*parent.shape, name);
    if (member_shape_ == nullptr) return true;
    if (member_shape_->stays) member_key_ = name;
    member_ = &(*parent.value)[std::move(name)];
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
  struct Open {
    json* value;
    const JsonShape* shape;
    std::string key;           // of a member whose shape may drop it when it closes
    std::size_t elements = 0;  // of an array, read so far, kept or not
  };

  // The shape of the value about to be read; none when it is dropped.
  const JsonShape* next_shape() {
    if (open_.empty()) return &root_shape_;
    Open& parent = open_.back();
    if (parent.value->is_array()) return element_shape(*parent.shape, parent.elements++);
    return member_shape_;
  }

  // Where the next value goes: the root, the end of the open array, or the member whose
  // key was read last. Only the innermost container is ever added to, so the pointers to
  // the open ones stay valid.
  template <typename Value>
  json* put(Value&& value) {
    if (open_.empty()) {
      root_ = json(std::forward<Value>(value));
      return &root_;
    }
    json& parent = *open_.back().value;
    if (parent.is_array()) {
      parent.emplace_back(std::forward<Value>(value));
      return &parent.back();
    }
    *member_ = json(std::forward<Value>(value));
    return member_;
  }

  template <typename Value>
  bool place(Value&& value) {
    if (dropped_depth_ > 0) return true;
    const JsonShape* shape = next_shape();
    if (shape == nullptr) return true;
    const json* placed = put(std::forward<Value>(value));
    if (shape->stays && !shape->stays(*placed)) drop_last(member_key_);
    return true;
  }

  bool open(json::value_t kind) {
    if (open_.size() + dropped_depth_ >= static_cast<std::size_t>(json_depth_limit)) {
      return false;
    }
    const JsonShape* shape = dropped_depth_ == 0 ? next_shape() : nullptr;
    if (shape == nullptr) {
      ++dropped_depth_;
    } else {
      open_.push_back({put(kind), shape, shape->stays ? member_key_ : std::string()});
    }
    return true;
  }

  bool close() {
    if (dropped_depth_ > 0) {
      --dropped_depth_;
      return true;
    }
    Open closed = std::move(open_.back());
    open_.pop_back();
    if (closed.shape->stays && !closed.shape->stays(*closed.value)) drop_last(closed.key);
    return true;
  }

  // Takes the value just completed out of its container: the last element of an array, or
  // the member `key` of an object. A root that does not stay stays all the same.
  void drop_last(const std::string& key) {
    if (open_.empty()) return;
    json& parent = *open_.back().value;
    if (parent.is_array()) {
      parent.erase(parent.size() - 1);
    } else {
      parent.erase(key);
    }
  }

  json& root_;
  const JsonShape& root_shape_;
  std::vector<Open> open_;         // the kept containers not yet closed, outermost first
  std::size_t dropped_depth_ = 0;  // how deep the reading is inside a dropped container
  json* member_ = nullptr;
  const JsonShape* member_shape_ = nullptr;
  std::string member_key_;            // the last key read whose shape may drop its value
  std::optional<std::string> error_;  // the library's description of a fault
};

}  // namespace

const JsonShape& json_whole() {
  static const JsonShape whole;
  return whole;
}

const JsonShape& json_scalar() {
  static const JsonShape scalar;
  return scalar;
}

JsonShape json_members(std::vector<std::pair<std::string, const JsonShape*>> members) {
  return {.member = [members = std::move(members)](const std::string& key) -> const JsonShape* {
            for (const auto& [name, shape] : members) {
              if (name == key) return shape;
            }
            return nullptr;
          },
          .element = {}};
}

JsonShape json_each_member(const JsonShape& each) {
  return {.member = [&each](const std::string&) { return &each; }, .element = {}};
}

Result<nlohmann::json> parse_json(std::string_view text) {
  return parse_json_kept(text, json_whole());
}

Result<nlohmann::json> parse_json_kept(std::string_view text, const JsonShape& kept) {
  json value;
  TreeBuilder builder(value, kept);
  if (!json::sax_parse(text, &builder)) return builder.error();
  return value;
}

Result<nlohmann::json> parse_plain_json(std::string_view text) {
  json value;
  TreeBuilder builder(value, json_whole());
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
