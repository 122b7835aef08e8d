#include "util/rfc3339.h"

namespace velka {
namespace {

// Consumes the text from the front; every read fails once the expected shape is not there.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}

  bool at_end() const { return rest_.empty(); }

  // Exactly `count` ASCII digits as a number.
  std::optional<int> digits(std::size_t count) {
    if (rest_.size() < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!is_digit(rest_[i])) return std::nullopt;
      value = value * 10 + (rest_[i] - '0');
    }
    rest_.remove_prefix(count);
    return value;
  }

  // Exactly `count` digits no greater than `maximum`.
  std::optional<int> bounded(std::size_t count, int maximum) {
    const auto value = digits(count);
    if (!value || *value > maximum) return std::nullopt;
    return value;
  }

  // One character out of `choices`; it is returned so callers can tell which one it was.
  std::optional<char> one_of(std::string_view choices) {
    if (rest_.empty() || choices.find(rest_.front()) == std::string_view::npos) {
      return std::nullopt;
    }
    const char found = rest_.front();
    rest_.remove_prefix(1);
    return found;
  }

  // One or more digits, whose value is not needed.
  bool skip_digits() {
    std::size_t count = 0;
    while (count < rest_.size() && is_digit(rest_[count])) ++count;
    rest_.remove_prefix(count);
    return count > 0;
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  std::string_view rest_;
};

bool is_leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given proleptic Gregorian date, counted in 400-year eras so
// no calendar table or time zone data is needed.
std::int64_t days_from_civil(int year, int month, int day) {
  const int shifted_year = month <= 2 ? year - 1 : year;  // years start in March here
  const int era = (shifted_year >= 0 ? shifted_year : shifted_year - 399) / 400;
  const int year_of_era = shifted_year - era * 400;
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return std::int64_t{era} * 146097 + day_of_era - 719468;
}

// "YYYY-MM-DD" as days since the epoch.
std::optional<std::int64_t> read_date(Cursor& in) {
  const auto year = in.digits(4);
  if (!year || !in.one_of("-")) return std::nullopt;
  const auto month = in.digits(2);
  if (!month || *month < 1 || *month > 12 || !in.one_of("-")) return std::nullopt;
  const auto day = in.digits(2);
  if (!day || *day < 1 || *day > days_in_month(*year, *month)) return std::nullopt;
  return days_from_civil(*year, *month, *day);
}

// "HH:MM:SS" with an optional fraction, as whole seconds into the day.
std::optional<std::int64_t> read_time(Cursor& in) {
  const auto hour = in.bounded(2, 23);
  if (!hour || !in.one_of(":")) return std::nullopt;
  const auto minute = in.bounded(2, 59);
  if (!minute || !in.one_of(":")) return std::nullopt;
  const auto second = in.bounded(2, 60);
  if (!second) return std::nullopt;
  if (in.one_of(".") && !in.skip_digits()) return std::nullopt;
  const int whole_second = *second == 60 ? 59 : *second;
  return *hour * 3600 + *minute * 60 + whole_second;
}

// "Z", "z" or "+HH:MM"/"-HH:MM" as seconds ahead of UTC.
std::optional<std::int64_t> read_offset(Cursor& in) {
  const auto sign = in.one_of("Zz+-");
  if (!sign) return std::nullopt;
  if (*sign == 'Z' || *sign == 'z') return 0;
  const auto hours = in.bounded(2, 23);
  if (!hours || !in.one_of(":")) return std::nullopt;
  const auto minutes = in.bounded(2, 59);
  if (!minutes) return std::nullopt;
  const std::int64_t magnitude = *hours * 3600 + *minutes * 60;
  return *sign == '-' ? -magnitude : magnitude;
}

}  // namespace

std::optional<std::int64_t> parse_rfc3339(std::string_view text) {
  Cursor in(text);
  const auto days = read_date(in);
  if (!days || !in.one_of("Tt ")) return std::nullopt;
  const auto seconds_into_day = read_time(in);
  if (!seconds_into_day) return std::nullopt;
  const auto offset = read_offset(in);
  if (!offset || !in.at_end()) return std::nullopt;
  return *days * 86400 + *seconds_into_day - *offset;
}

}  // namespace velka
