#include "main/window_mode.h"

#include <cstdio>
#include <system_error>

#include "app/notice/already_open_app.h"
#include "app/startup.h"
#include "main/window_icon.h"
#include "platform/instance_lock.h"
#include "util/process_clock.h"

namespace velka {
namespace {

ui::WindowOptions main_window_options(WindowIcon icon) {
  return {.title = "Velka Client",
          .width = 1280,
          .height = 720,
          .fullscreen = true,
          .decorated = false,
          .icon = std::move(icon)};
}

ui::WindowOptions notice_window_options(WindowIcon icon) {
  return {.title = "Velka Client",
          .width = 520,
          .height = 200,
          .fullscreen = false,
          .decorated = true,
          .icon = std::move(icon)};
}

// A window that cannot be created is reported, so a launcher started without a desktop
// does not vanish silently.
int report_window_result(const Status& result) {
  if (result) return 0;
  std::fprintf(stderr, "%s\n", result.error().c_str());
  return 1;
}

}  // namespace

int run_window_mode(const Environment& env) {
  mark_process_start();
  WindowIcon icon = load_window_icon();
  const DataLayout& layout = env.layout;
  std::error_code ignored;
  std::filesystem::create_directories(layout.root(), ignored);

  const auto lock = platform::InstanceLock::acquire(layout.lock_path());
  if (!lock) {
    return report_window_result(
        ui::run_window(notice_window_options(std::move(icon)), create_already_open_app));
  }
  std::unique_ptr<LauncherApp> app = start_main_app(env);
  return report_window_result(
      ui::run_window(main_window_options(std::move(icon)), [&app](ui::UiContext& ctx) {
        return create_main_app(ctx, std::move(app));
      }));
}

}  // namespace velka
