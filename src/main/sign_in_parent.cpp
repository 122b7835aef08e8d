#include "main/sign_in_parent.h"

#include <string_view>
#include <system_error>

#include "platform/own_executable.h"
#include "settings/message_catalog.h"
#include "util/file_io.h"
#include "util/unicode.h"

namespace velka {
namespace {

void remove_login_result(const DataLayout& layout) {
  std::error_code ignored;
  std::filesystem::remove(layout.login_result_path(), ignored);
}

std::string read_trimmed(const std::filesystem::path& file) {
  return trimmed(read_whole_file(file).value_or(std::string()));
}

}  // namespace

Result<platform::SpawnRequest> sign_in_command() {
  auto executable = platform::own_executable_path();
  if (!executable) return fail("could not find VelkaClient: {}", executable.error());
  return platform::SpawnRequest{.program = std::move(*executable), .args = {"--ms-login"}};
}

std::optional<SignInNotice> open_signin_window(
    std::optional<platform::ChildProcess>& sign_in_child, bool account_job_busy,
    const DataLayout& layout, UiLanguage language,
    const Result<platform::SpawnRequest>& command) {
  if (sign_in_child || account_job_busy) return std::nullopt;
  remove_login_result(layout);
  if (!command) return SignInNotice{command.error(), true};
  auto child = platform::spawn_process(*command);
  if (!child) {
    return SignInNotice{fmt::format("could not open the sign in window: {}", child.error()), true};
  }
  sign_in_child = std::move(*child);
  return SignInNotice{std::string(tr(language, MessageId::sign_in_window_opened)), false};
}

SignInResult read_login_result(const std::filesystem::path& file) {
  const std::string text = read_trimmed(file);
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

Result<SignInRun> run_sign_in_and_wait(const DataLayout& layout,
                                       const Result<platform::SpawnRequest>& command) {
  if (!command) return command.failure();
  remove_login_result(layout);
  platform::SpawnRequest request = *command;
  request.shares_output = true;
  auto child = platform::spawn_process(request);
  if (!child) return fail("could not open the sign in window: {}", child.error());
  auto status = child->wait();
  if (!status) return fail("could not open the sign in window: {}", status.error());
  return SignInRun{status->exit_code, read_trimmed(layout.login_result_path())};
}

}  // namespace velka
