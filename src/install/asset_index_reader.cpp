#include "install/asset_index_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "install/assets.h"

namespace velka {
namespace {

using nlohmann::json;

std::string json_quoted(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Collects the entries of the top-level `objects` object as the values are read, keeping
// nothing else. Depth 1 is the top-level object's members, 2 the entries, 3 an entry's
// members; a value that is not an object where one is expected contributes nothing.
class AssetIndexHandler final : public nlohmann::json_sax<json> {
 public:
  std::vector<AssetEntry> entries;
  std::optional<std::string> error;  // a refused entry, or the reader's error text

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t value) override {
    if (value >= 0) take_size(static_cast<std::uint64_t>(value));
    return true;
  }
  bool number_unsigned(number_unsigned_t value) override {
    take_size(value);
    return true;
  }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t& value) override {
    if (in_entry_member("hash")) hash_ = std::move(value);
    return true;
  }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (depth_ == 1 && member_ == "objects") {
      in_objects_ = true;
    } else if (depth_ == 2 && in_objects_) {
      entries.emplace_back();
      hash_.reset();
      entry_open_ = true;
    }
    ++depth_;
    member_.clear();
    return true;
  }
  bool key(string_t& name) override {
    // A repeated `objects` replaces the one before, as it does in a value tree.
    if (depth_ == 1 && name == "objects") entries.clear();
    if (depth_ == 2 && in_objects_) name_.assign(name);
    member_.assign(name);  // copied: keeps this buffer for the next key
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 2 && entry_open_) {
      entry_open_ = false;
      return accept_entry(hash_);
    }
    if (depth_ == 1) in_objects_ = false;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  // Whether the next member read is an entry of the top-level `objects`.
  bool reading_entries() const { return depth_ == 2 && in_objects_; }
  // One whole entry with its hash and size, leaving what its calls one by one would leave.
  bool entry(std::string_view name, std::string_view hash, std::uint64_t size) {
    name_.assign(name);
    entries.push_back(AssetEntry{.hash = std::nullopt, .size = size});
    return accept_entry(hash);
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& problem) override {
    error = fmt::format("asset index: {}", problem.what());
    return false;
  }

 private:
  bool in_entry_member(std::string_view name) const {
    return entry_open_ && depth_ == 3 && member_ == name;
  }
  void take_size(std::uint64_t value) {
    if (in_entry_member("size")) entries.back().size = value;
  }
  // Refuses a string hash that could not be a path part below `objects`.
  bool accept_entry(std::optional<std::string_view> hash) {
    if (hash) {
      if (!is_asset_hash(*hash)) {
        error = fmt::format("asset index: the hash of {} is not 40 hexadecimal digits: {}",
                            json_quoted(name_), json_quoted(std::string(*hash)));
        return false;
      }
      std::ranges::copy(*hash, entries.back().hash.emplace().begin());
    }
    if (read_so_far && entries.size() % kEntriesReadStep == 0) read_so_far(entries);
    return true;
  }

 public:
  EntriesRead read_so_far;

 private:
  std::size_t depth_ = 0;
  bool in_objects_ = false;  // inside the top-level `objects`
  bool entry_open_ = false;
  std::string member_;               // the key of the value being read
  std::string name_;                 // the entry being read
  std::optional<std::string> hash_;  // the string hash of the entry being read
};

bool is_plain(unsigned char c) {
  return c >= 0x20 && c <= 0x7E && c != '\\';
}

// Whether every byte from `begin` to `end` is printable ASCII other than the backslash. Eight
// bytes are tested at once, each test telling whether any byte of the word fails it.
bool all_plain(const char* begin, const char* end) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t highs = 0x8080808080808080;
  std::uint64_t failed = 0;
  for (; end - begin >= 8; begin += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, begin, 8);
    const std::uint64_t backslashes = word ^ (ones * '\\');
    failed |= (word - ones * 0x20) & ~word;          // a byte below 0x20
    failed |= (word + ones * (0x7F - 0x7E)) | word;  // a byte above 0x7E
    failed |= (backslashes - ones) & ~backslashes;   // a backslash
  }
  bool plain = (failed & highs) == 0;
  for (; begin != end; ++begin) plain &= is_plain(static_cast<unsigned char>(*begin));
  return plain;
}

// How the plain scanner ended.
enum class Scan {
  read,     // the whole text, every call made
  stopped,  // the handler refused a value
  gave_up,  // something it does not read (or an error): the library reads the text instead
};

// Reads JSON text whose strings are plain printable ASCII without escapes, making the
// handler calls the library's parser would make, in the same order. It is strict: anything
// that is not such JSON makes it give up, so it never takes text the library would refuse.
class PlainScanner {
 public:
  PlainScanner(std::string_view text, AssetIndexHandler& handler)
      : at_(text.data()), end_(text.data() + text.size()), handler_(handler) {}

  Scan run() {
    State state = State::value;
    while (true) {
      skip_space();
      const Step step = next(state);
      if (step == Step::stop) return Scan::stopped;
      if (step == Step::give_up) return Scan::gave_up;
      if (step == Step::finished) return Scan::read;
    }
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
        if (handler_.reading_entries()) {
          if (const std::optional<Step> step = whole_entry(state)) return *step;
        }
        if (!plain_string(text_)) return Step::give_up;
        state = State::colon;
        return checked(handler_.key(text_));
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
      std::string text;
      if (!plain_string(text)) return Step::give_up;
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

  // A string of printable ASCII characters other than the backslash, into `text`. The end
  // is found first and the characters tested after, eight at a time: an index has tens of
  // thousands of strings.
  bool plain_string(std::string& text) {
    std::string_view view;
    if (!plain_view(view)) return false;
    text.assign(view);
    return true;
  }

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

  // After white space, `c`.
  bool token(char c) {
    skip_space();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // After white space, the plain string `name`.
  bool member(std::string_view name) {
    skip_space();
    std::string_view read;
    return plain_view(read) && read == name;
  }

  // Digits without a leading zero, few enough never to overflow; what follows them is left
  // to the caller.
  bool small_unsigned(std::uint64_t& value) {
    skip_space();
    const char* const start = at_;
    for (value = 0; at_ != end_ && *at_ >= '0' && *at_ <= '9' && at_ - start < 19; ++at_) {
      value = value * 10 + static_cast<std::uint64_t>(*at_ - '0');
    }
    const bool leading_zero = *start == '0' && at_ - start > 1;
    return at_ != start && !leading_zero && (at_ == end_ || *at_ < '0' || *at_ > '9');
  }

  // The usual entry of `objects`, `"name": {"hash": "...", "size": digits}`, read in one go
  // and given to the handler whole, where the calls one by one would cost more than the
  // reading: an index has thousands. Anything else leaves the text to the general reading.
  std::optional<Step> whole_entry(State& state) {
    const char* const start = at_;
    std::string_view name;
    std::string_view hash;
    std::uint64_t size = 0;
    if (plain_view(name) && token(':') && token('{') && member("hash") && token(':') &&
        token_string(hash) && token(',') && member("size") && token(':') && small_unsigned(size) &&
        token('}')) {
      state = State::after_value;
      return checked(handler_.entry(name, hash, size));
    }
    at_ = start;
    return std::nullopt;
  }

  bool token_string(std::string_view& view) {
    skip_space();
    return plain_view(view);
  }

  // Integers the handler is told about; a number with a fraction or an exponent, or one
  // too large for 64 bits, is read as the library reads it only by the library.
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
  AssetIndexHandler& handler_;
  std::vector<char> open_;  // '{' and '[' of the containers not yet closed
  std::string text_;        // the key being read, its buffer kept from key to key
};

// The length of an index's text per entry, its shortest names taken: an entry with its hash
// and size and the separators is seldom shorter.
constexpr std::size_t kShortestUsualEntry = 64;

Result<std::vector<AssetEntry>> entries_of(AssetIndexHandler& handler) {
  if (handler.error) return Error{*handler.error, ErrorKind::invalid};
  return std::move(handler.entries);
}

}  // namespace

Result<std::vector<AssetEntry>> read_asset_index(std::string_view text,
                                                 const EntriesRead& read_so_far) {
  // Room for as many entries as an index of this length usually holds, at once: counting
  // them first would cost a pass over the whole text, about a quarter of the reading.
  const std::size_t most_entries = text.size() / kShortestUsualEntry;
  AssetIndexHandler handler;
  handler.read_so_far = read_so_far;
  handler.entries.reserve(most_entries);
  if (PlainScanner(text, handler).run() != Scan::gave_up) return entries_of(handler);
  AssetIndexHandler library_handler;
  library_handler.entries.reserve(most_entries);
  json::sax_parse(text, &library_handler);
  return entries_of(library_handler);
}

}  // namespace velka
