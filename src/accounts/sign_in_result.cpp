#include "accounts/sign_in_result.h"

#include <string_view>

#include "platform/regular_file.h"
#include "util/unicode.h"

namespace velka {
namespace {

// The most login-result.txt may hold: one line with a name or an error text. A larger file,
// or one that is no regular file, says nothing.
constexpr std::uint64_t max_login_result_bytes = 1 << 20;

}  // namespace

std::string read_login_text(const std::filesystem::path& file) {
  return trimmed(platform::read_regular_file(file, max_login_result_bytes).value_or(std::string()));
}

SignInResult read_login_result(const std::filesystem::path& file) {
  const std::string text = read_login_text(file);
  const std::string_view line = text;
  if (line.starts_with("ok ")) return {true, std::string(line.substr(3))};
  if (line.starts_with("error ")) return {false, std::string(line.substr(6))};
  return {false, "sign in window closed"};
}

std::optional<SignInResult> poll_sign_in_child(std::optional<platform::ChildProcess>& sign_in_child,
                                               const std::filesystem::path& result_file) {
  if (!sign_in_child) return std::nullopt;
  auto ended = sign_in_child->try_wait();
  if (!ended || !*ended) return std::nullopt;
  sign_in_child.reset();
  return read_login_result(result_file);
}

}  // namespace velka
