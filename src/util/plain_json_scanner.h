#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velka {

// Whether every byte from `begin` to `end` is printable ASCII other than the backslash.
bool all_plain(const char* begin, const char* end);

// How a `PlainJsonScanner` ended.
enum class PlainScan {
  read,     // the whole text, every call made
  stopped,  // the handler refused a value
  gave_up,  // something it does not read (or an error): the JSON library reads the text instead
};

// Reads JSON text whose strings are plain printable ASCII without escapes and whose numbers
// are integers, making the calls of the JSON library's SAX interface on `Handler` in the
// order the library's own parser makes them. The library's reader takes up to twice as long
// on the documents an install reads, which are almost always such text. It is strict:
// anything else makes it give up, so it never takes text the library would refuse, and the
// caller then reads the text with the library.
//
// A handler that reads some members faster in one go has
// `std::optional<bool> read_member(PlainJsonScanner&)`, asked before each key is read: it
// reads the whole member with the scanner's `string`, `token`, `member` and `small_unsigned`,
// and returns what the handler says to it; nothing when the member is not of the form it
// reads, and the scanner then reads the member itself, from where it was.
template <typename Handler>
class PlainJsonScanner {
 public:
  PlainJsonScanner(std::string_view text, Handler& handler)
      : at_(text.data()), end_(text.data() + text.size()), handler_(handler) {}

  PlainScan run() {
    State state = State::value;
    while (true) {
      skip_space();
      const Step step = next(state);
      if (step == Step::stop) return PlainScan::stopped;
      if (step == Step::give_up) return PlainScan::gave_up;
      if (step == Step::finished) return PlainScan::read;
    }
  }

  // After white space, a plain string.
  bool string(std::string_view& view) {
    skip_space();
    return plain_view(view);
  }

  // After white space, `c`.
  bool token(char c) {
    skip_space();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // After white space, the plain string `name`.
  bool member(std::string_view name) {
    std::string_view read;
    return string(read) && read == name;
  }

  // After white space, digits without a leading zero, few enough never to overflow, and not
  // followed by another digit.
  bool small_unsigned(std::uint64_t& value) {
    skip_space();
    const char* const start = at_;
    for (value = 0; at_ != end_ && *at_ >= '0' && *at_ <= '9' && at_ - start < 19; ++at_) {
      value = value * 10 + static_cast<std::uint64_t>(*at_ - '0');
    }
    const bool leading_zero = at_ != start && *start == '0' && at_ - start > 1;
    return at_ != start && !leading_zero && (at_ == end_ || *at_ < '0' || *at_ > '9');
  }

 private:
  enum class State { value, value_or_end, key, key_or_end, colon, after_value };
  enum class Step { go_on, stop, give_up, finished };

  static Step checked(bool handler_goes_on) { return handler_goes_on ? Step::go_on : Step::stop; }

  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }

  Step next(State& state) {
    switch (state) {
      case State::value_or_end:
        if (at_ != end_ && *at_ == ']') return close(state);
        [[fallthrough]];
      case State::value:
        return value(state);
      case State::key_or_end:
        if (at_ != end_ && *at_ == '}') return close(state);
        [[fallthrough]];
      case State::key:
        return key(state);
      case State::colon:
        if (at_ == end_ || *at_ != ':') return Step::give_up;
        ++at_;
        state = State::value;
        return Step::go_on;
      case State::after_value:
        if (open_.empty()) return at_ == end_ ? Step::finished : Step::give_up;
        if (at_ != end_ && *at_ == ',') {
          ++at_;
          state = open_.back() == '{' ? State::key : State::value;
          return Step::go_on;
        }
        return close(state);
    }
    return Step::give_up;
  }

  Step key(State& state) {
    if constexpr (requires(Handler& handler) { handler.read_member(*this); }) {
      const char* const start = at_;
      if (const std::optional<bool> goes_on = handler_.read_member(*this)) {
        state = State::after_value;
        return checked(*goes_on);
      }
      at_ = start;
    }
    std::string_view view;
    if (!plain_view(view)) return Step::give_up;
    key_.assign(view);  // the buffer is kept from key to key
    state = State::colon;
    return checked(handler_.key(key_));
  }

  Step close(State& state) {
    if (open_.empty() || at_ == end_ || *at_ != (open_.back() == '{' ? '}' : ']')) {
      return Step::give_up;
    }
    ++at_;
    const bool object = open_.back() == '{';
    open_.pop_back();
    state = State::after_value;
    return checked(object ? handler_.end_object() : handler_.end_array());
  }

  Step value(State& state) {
    if (at_ == end_) return Step::give_up;
    const char first = *at_;
    if (first == '{' || first == '[') {
      ++at_;
      open_.push_back(first);
      state = first == '{' ? State::key_or_end : State::value_or_end;
      return checked(first == '{' ? handler_.start_object(std::size_t(-1))
                                  : handler_.start_array(std::size_t(-1)));
    }
    state = State::after_value;
    if (first == '"') {
      std::string_view view;
      if (!plain_view(view)) return Step::give_up;
      std::string text(view);
      return checked(handler_.string(text));
    }
    if (literal("true")) return checked(handler_.boolean(true));
    if (literal("false")) return checked(handler_.boolean(false));
    if (literal("null")) return checked(handler_.null());
    return number();
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    return true;
  }

  // A string of printable ASCII characters other than the backslash. Its end is found first
  // and its characters tested after, eight at a time: an index has tens of thousands of
  // strings.
  bool plain_view(std::string_view& view) {
    if (at_ == end_ || *at_ != '"') return false;
    const char* const start = at_ + 1;
    const auto* const quote =
        static_cast<const char*>(std::memchr(start, '"', static_cast<std::size_t>(end_ - start)));
    if (quote == nullptr || !all_plain(start, quote)) return false;
    view = std::string_view(start, quote);
    at_ = quote + 1;
    return true;
  }

  // Integers the handler is told about; a number with a fraction or an exponent, or one too
  // large for 64 bits, is read as the library reads it only by the library.
  Step number() {
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || *at_ < '0' || *at_ > '9') return Step::give_up;
    if (*at_ == '0' && at_ + 1 != end_ && at_[1] >= '0' && at_[1] <= '9') return Step::give_up;
    std::uint64_t magnitude = 0;
    for (; at_ != end_ && *at_ >= '0' && *at_ <= '9'; ++at_) {
      const auto digit = static_cast<std::uint64_t>(*at_ - '0');
      if (magnitude > (UINT64_MAX - digit) / 10) return Step::give_up;
      magnitude = magnitude * 10 + digit;
    }
    if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return Step::give_up;
    if (!negative) return checked(handler_.number_unsigned(magnitude));
    if (magnitude > static_cast<std::uint64_t>(INT64_MAX)) return Step::give_up;
    return checked(handler_.number_integer(-static_cast<std::int64_t>(magnitude)));
  }

  const char* at_;
  const char* const end_;
  Handler& handler_;
  std::vector<char> open_;  // '{' and '[' of the containers not yet closed
  std::string key_;         // the key being read
};

}  // namespace velka
