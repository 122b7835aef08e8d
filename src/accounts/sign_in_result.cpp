#include "accounts/sign_in_result.h"

#include <string_view>

#include "util/file_io.h"
#include "util/unicode.h"

namespace velka {

std::string read_login_text(const std::filesystem::path& file) {
  return trimmed(read_whole_file(file).value_or(std::string()));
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
