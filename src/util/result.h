#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "util/unicode.h"

namespace velka {

// What kind of failure an error is, so that the window decides on the kind and never on
// the English text.
enum class ErrorKind : std::uint8_t {
  internal,  // anything not below: the file system, a process, the program itself
  offline,   // no reply from the network: no connection, a time-out, a broken transfer
  refused,   // a server answered with an error status or refused what was asked
  invalid,   // data that cannot be used: a reply, a file or a value that does not read
};

// A human-readable English error text and its kind; operations return it instead of
// throwing.
struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::internal;
};

// An error text made from `text` with the values put in. Values are mostly names, paths,
// keys and replies from outside: their control characters are shown escaped, so that the
// text stays one line wherever it is shown.
template <typename... Args>
Error fail(fmt::format_string<Args...> text, Args&&... args) {
  return Error{escape_control_characters(fmt::format(text, std::forward<Args>(args)...))};
}

template <typename... Args>
Error fail(ErrorKind kind, fmt::format_string<Args...> text, Args&&... args) {
  return Error{escape_control_characters(fmt::format(text, std::forward<Args>(args)...)), kind};
}

// Either a value or an error.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return failure().message; }
  ErrorKind error_kind() const { return failure().kind; }
  // The whole error, to pass on with its kind.
  const Error& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// Success or an error, for operations that produce no value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_.message; }
  ErrorKind error_kind() const { return error_.kind; }
  const Error& failure() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

}  // namespace velka
