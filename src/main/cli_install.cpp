#include "main/cli_install.h"

#include <fmt/format.h>

#include <memory>
#include <string_view>

#include "install/install_check.h"
#include "settings/byte_size.h"
#include "util/background_job.h"
#include "util/path_text.h"
#include "util/thrown.h"

namespace velka {
namespace {

constexpr std::string_view thread_ended_abnormally = "install thread panicked";

// The install may have taken minutes, and the window may have saved a change meanwhile: the
// stamp, the one value the command line owns, goes into the settings as they are now. A
// settings file that could not be read keeps the player's settings, and gets no stamp.
Status store_install_stamp(std::string stamp, const InstallContext& context) {
  LoadedSettings current = read_cli_settings(context.layout, context.find_official_launcher_dir());
  if (current.unread) return Error{*current.unread};
  current.config.installed = std::move(stamp);
  return write_settings(current.config, context.layout.settings_path());
}

}  // namespace

Status install_thread_body(Config config, InstallProgress& progress, bool deep,
                           const InstallContext& context) {
  return run_install(std::move(config), progress, deep, context);
}

std::string install_progress_line(const InstallProgress& progress) {
  return fmt::format("{} {}/{} {}", progress.stage(), progress.done.load(), progress.total.load(),
                     format_size(UiLanguage::en_us, progress.bytes_written.load()));
}

int run_install_mode(bool deep, const InstallContext& context, const CliOutput& output,
                     std::chrono::milliseconds interval) {
  Config config = load_cli_settings(context.layout, context.find_official_launcher_dir());
  auto progress = std::make_shared<InstallProgress>();

  BackgroundJob<Status> job;
  job.start(
      [config, progress, deep, &context](const CancelToken&) -> Status {
        // An exception leaving the body would end the whole process; it ends the install.
        return failure_on_throw(
            [&] { return install_thread_body(config, *progress, deep, context); },
            [](const std::string&) { return std::string(thread_ended_abnormally); });
      },
      [](std::string_view reason) -> Status {
        return fail("cannot start the install: {}", reason);
      });

  std::string last_line;
  do {
    std::string line = install_progress_line(*progress);
    if (line != last_line) {
      output.result(line);
      last_line = std::move(line);
    }
  } while (!job.ended_by(std::chrono::steady_clock::now() + interval));

  const std::optional<Status> result = job.take_result();
  if (!result) {
    output.error(fmt::format("install failed: {}", thread_ended_abnormally));
    return cli_exit::failed;
  }
  if (!*result) {
    output.error(fmt::format("install failed: {}", result->error()));
    return cli_exit::failed;
  }
  if (Status stored = store_install_stamp(install_stamp(config, context.mods), context); !stored) {
    output.error(
        fmt::format("install done, but its stamp could not be stored: {}", stored.error()));
    return cli_exit::failed;
  }
  output.result(fmt::format("install complete: {}", path_text(context.layout.root())));
  return cli_exit::ok;
}

}  // namespace velka
