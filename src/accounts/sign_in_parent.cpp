#include "accounts/sign_in_parent.h"

#include <fmt/format.h>

#include <system_error>

#include "platform/own_executable.h"
#include "platform/platform_values.h"
#include "settings/message_catalog.h"

namespace velka {
namespace {

void remove_login_result(const DataLayout& layout) {
  std::error_code ignored;
  std::filesystem::remove(layout.login_result_path(), ignored);
}

}  // namespace

Result<platform::SpawnRequest> sign_in_command() {
  auto executable = platform::own_executable_path();
  if (!executable) return fail("could not find {}: {}", platform::platform_values().executable_name,
                              executable.error());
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
  return SignInRun{status->exit_code, read_login_text(layout.login_result_path())};
}

}  // namespace velka
