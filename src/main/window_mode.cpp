#include "main/window_mode.h"

#include <system_error>

#include "main/window_icon.h"
#include "platform/instance_lock.h"
#include "settings/data_home.h"
#include "util/process_clock.h"

namespace velka {

int run_window_mode() {
  mark_process_start();
  const WindowIcon icon = load_window_icon();
  const DataLayout& layout = data_layout();
  std::error_code ignored;
  std::filesystem::create_directories(layout.root(), ignored);

  const auto lock = platform::InstanceLock::acquire(layout.lock_path());
  (void)icon;
  (void)lock;
  return 0;
}

}  // namespace velka
