#include "main/sign_in_window.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "accounts/stored_sign_in.h"
#include "auth/authorize.h"
#include "embedded/embedded_files.h"
#include "main/sign_in_navigation.h"
#include "main/sign_in_webkit.h"
#include "platform/environment.h"
#include "platform/file_replace.h"
#include "platform/loadable_module.h"
#include "platform/own_executable.h"
#include "platform/platform_values.h"
#include "platform/sign_in_web_view.h"
#include "util/path_text.h"
#include "util/png.h"

namespace velka {
namespace {

constexpr int window_width = 560;
constexpr int window_height = 720;

// The web view module beside the running executable.
Result<const VelkaWebModule*> load_web_module() {
  auto executable = platform::own_executable_path();
  if (!executable) return fail("could not find {}: {}", platform::platform_values().executable_name,
                              executable.error());
  auto entry = platform::load_module_symbol(
      executable->parent_path() / platform::web_view_module_file(), VELKA_WEB_MODULE_ENTRY);
  if (!entry) return entry.failure();
  using Entry = const VelkaWebModule* (*)();
  return reinterpret_cast<Entry>(*entry)();
}

// Cookies and the Microsoft session live here between sign-ins; only the owner may read it.
Status prepare_web_data_folder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error) std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                           std::filesystem::perm_options::replace, error);
  if (error) return fail("{}: {}", path_text(folder), error.message());
  return {};
}

// One sign-in window's state and its answers to the web view's callbacks, all on the main
// thread. Every answer that ends the process writes the result file first.
class SignInSession {
 public:
  SignInSession(const TokenChainContext& chain, DataLayout layout, const VelkaWebModule& module,
                bool debug)
      : chain_(chain),
        layout_(std::move(layout)),
        module_(module),
        filter_(chain.endpoints.redirect,
                debug ? std::optional(layout_.logs_dir() / "login-debug.txt") : std::nullopt) {}

  VelkaWebHost host() {
    return VelkaWebHost{this, &SignInSession::on_navigation, &SignInSession::on_posted,
                        &SignInSession::on_close, &SignInSession::on_failed};
  }

 private:
  static int on_navigation(void* self, VelkaWebWindow* window, const char* address) noexcept {
    return static_cast<SignInSession*>(self)->navigation_starting(window, address) ? 1 : 0;
  }
  static int on_posted(void* self, VelkaWebWindow* window) noexcept {
    return static_cast<SignInSession*>(self)->posted(window);
  }
  static int on_close(void* self) noexcept {
    return static_cast<SignInSession*>(self)->end("error sign in window closed", 2);
  }
  static int on_failed(void* self, VelkaWebFailure what, const char* reason) noexcept {
    auto* session = static_cast<SignInSession*>(self);
    if (what == VELKA_WEB_WINDOW_FAILED) {
      return session->end(fmt::format("error could not open the sign in window: {}", reason), 1);
    }
    return session->end(platform::web_view_failure(reason), 1);
  }

  bool navigation_starting(VelkaWebWindow* window, std::string_view address) {
    auto decision = filter_.on_navigation_starting(address);
    if (decision.outcome) {
      outcome_ = std::move(decision.outcome);
      // A failed post leaves the window open for the player to close.
      static_cast<void>(module_.post(window));
    }
    return decision.block;
  }

  int posted(VelkaWebWindow* window) {
    if (!outcome_->code) return end("error " + outcome_->error, 2);
    module_.set_title(window, "Signing in...");
    auto account = exchange_auth_code(chain_, *outcome_->code);
    if (!account) return end("error " + account.error(), 1);
    if (auto saved = save_account(*account, layout_.account_json_path()); !saved) {
      return end("error could not save the sign in: " + saved.error(), 1);
    }
    return end("ok " + account->name, 0);
  }

  int end(std::string_view line, int exit_code) {
    write_login_result(layout_, line);
    return exit_code;
  }

  const TokenChainContext& chain_;
  DataLayout layout_;
  const VelkaWebModule& module_;
  SignInNavigationFilter filter_;
  std::optional<RedirectOutcome> outcome_;  // set once, by the first redirect caught
};

}  // namespace

void write_login_result(const DataLayout& layout, std::string_view line) {
  std::error_code ignored;
  std::filesystem::create_directories(layout.logs_dir(), ignored);
  // A failed chain's text may quote a server's reply: the file is the owner's alone.
  static_cast<void>(platform::replace_file_contents(layout.login_result_path(), line,
                                                    platform::FileAccess::owner_only));
}

int run_sign_in_window(const TokenChainContext& chain, const DataLayout& layout) {
  std::error_code ignored;
  std::filesystem::remove(layout.login_result_path(), ignored);
  const bool debug = platform::env_is_set("VKCLIENT_LOGIN_DEBUG");

  auto module = load_web_module();
  if (!module) {
    write_login_result(layout, platform::web_view_failure(module.error()));
    return 1;
  }
  if (auto folder = prepare_web_data_folder(layout.webview_dir()); !folder) {
    write_login_result(layout, platform::web_view_failure(folder.error()));
    return 1;
  }

  const std::optional<RgbaImage> icon = decode_rgba(embedded::sign_in_icon_png());
  const std::string start_address = authorize_url(chain.endpoints);
  const std::string data_folder = path_utf8(layout.webview_dir());
  const VelkaWebWindowOptions options{
      .title = "Sign in to Velka Client",
      .width = window_width,
      .height = window_height,
      .icon_rgba = icon ? icon->pixels.data() : nullptr,
      .icon_width = icon ? static_cast<int>(icon->width) : 0,
      .icon_height = icon ? static_cast<int>(icon->height) : 0,
      .start_address = start_address.c_str(),
      .data_folder = data_folder.c_str(),
  };
  SignInSession session(chain, layout, **module, debug);
  const VelkaWebHost host = session.host();
  return (*module)->run(&options, &host);
}

}  // namespace velka
