#include "main/sign_in_navigation.h"

#include "auth/authorize.h"
#include "platform/file_replace.h"

namespace velka {

RedirectOutcome read_redirect(std::string_view address) {
  if (auto code = parse_redirect(address)) return {.code = std::move(code), .error = {}};
  if (address.find("access_denied") != std::string_view::npos) {
    return {.code = std::nullopt, .error = "sign in cancelled"};
  }
  return {.code = std::nullopt, .error = "Microsoft returned no code"};
}

SignInNavigationFilter::SignInNavigationFilter(std::string redirect_page,
                                               std::optional<std::filesystem::path> debug_file)
    : redirect_page_(std::move(redirect_page)), debug_file_(std::move(debug_file)) {}

SignInNavigationFilter::Decision SignInNavigationFilter::on_navigation_starting(
    std::string_view address) {
  if (debug_file_) {
    static_cast<void>(
        platform::replace_file_contents(*debug_file_, address, platform::FileAccess::owner_only));
  }
  if (!address.starts_with(redirect_page_)) return {};
  if (caught_.exchange(true)) return {.block = true, .outcome = std::nullopt};
  return {.block = true, .outcome = read_redirect(address)};
}

}  // namespace velka
