#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velka {

// What Microsoft's redirect to the desktop page says: the authorization code, or why
// there is none.
struct RedirectOutcome {
  std::optional<std::string> code;
  std::string error;  // "sign in cancelled" or "Microsoft returned no code" when no code
  bool operator==(const RedirectOutcome&) const = default;
};

// The sign-in window's watch on page navigations. Every navigation that begins with the
// desktop redirect page is blocked; only the first one is read, so a reload of the page
// cannot start a second sign-in.
class SignInNavigationFilter {
 public:
  // `debug_file`, when given, receives the address of every navigation (it may hold the
  // authorization code, so it is readable by its owner only).
  SignInNavigationFilter(std::string redirect_page,
                         std::optional<std::filesystem::path> debug_file);

  struct Decision {
    bool block = false;
    std::optional<RedirectOutcome> outcome;  // for the first redirect caught only
  };

  // Called at the start of every navigation with its target address.
  Decision on_navigation_starting(std::string_view address);

 private:
  std::string redirect_page_;
  std::optional<std::filesystem::path> debug_file_;
  std::atomic<bool> caught_ = false;
};

// Reads the redirect page's address.
RedirectOutcome read_redirect(std::string_view address);

}  // namespace velka
