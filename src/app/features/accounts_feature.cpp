#include "app/features/accounts_feature.h"

#include <fmt/format.h>

#include <system_error>

#include "accounts/sign_in_parent.h"
#include "settings/message_catalog.h"
#include "util/path_text.h"

namespace velka {
namespace {

// The name, a separator (" : " in French, ": " otherwise) and "signed in" in the language.
std::string signed_in_text(UiLanguage language, std::string_view name) {
  const std::string_view separator = language == UiLanguage::fr_fr ? " : " : ": ";
  return fmt::format("{}{}{}", name, separator, tr(language, MessageId::signed_in));
}

}  // namespace

void AccountsFeature::load(std::optional<LauncherAccount> launcher_account) {
  launcher_account_ = std::move(launcher_account);
  held_ = load_account(account_file_);
}

bool AccountsFeature::refresh_if_due_at_start(std::int64_t now) {
  return refresh_stored_sign_in_at_start(job_, held_, now, chain_);
}

Status AccountsFeature::sign_out() {
  std::error_code error;
  std::filesystem::remove(account_file_, error);
  if (error) return fail("{}: {}", path_text(account_file_), error.message());
  held_.reset();
  drop_refresh_result(job_);
  return {};
}

std::optional<bool> AccountsFeature::poll_refresh(SharedState& shared) {
  std::optional<Result<MsAccount>> result = take_refresh_result(job_);
  if (!result) return std::nullopt;
  if (!*result) {
    shared.show_error(result->error());
    return false;
  }
  // A sign-in that cannot be saved still holds for this run.
  (void)save_account(**result, account_file_);
  shared.show_info(signed_in_text(shared.language(), (*result)->name));
  held_ = std::move(**result);
  shared.config.account = AccountKind::microsoft;
  shared.save_settings();
  return true;
}

void AccountsFeature::poll_sign_in(SharedState& shared) {
  const std::optional<SignInResult> result = poll_sign_in_child(sign_in_child_, login_result_file_);
  if (!result) return;
  if (!result->signed_in) {
    shared.show_error(result->text);
    return;
  }
  held_ = load_account(account_file_);
  shared.config.account = AccountKind::microsoft;
  shared.save_settings();
  shared.show_info(signed_in_text(shared.language(), result->text));
}

void AccountsFeature::open_sign_in_window(SharedState& shared, const DataLayout& layout) {
  std::optional<SignInNotice> notice =
      open_signin_window(sign_in_child_, refresh_busy(), layout, shared.language());
  if (!notice) return;
  if (notice->is_error) {
    shared.show_error(std::move(notice->text));
  } else {
    shared.show_info(std::move(notice->text));
  }
}

void AccountsFeature::cancel_jobs() {
  job_.refresh.cancel();
}

bool AccountsFeature::jobs_ended_by(std::chrono::steady_clock::time_point deadline) const {
  return job_.refresh.ended_by(deadline);
}

}  // namespace velka
