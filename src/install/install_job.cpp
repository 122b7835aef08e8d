#include "install/install_job.h"

#include <fmt/format.h>

#include <string_view>
#include <utility>

#include "util/thrown.h"

namespace velka {

bool start_install_job(InstallJob& job, const Config& config, bool deep, InstallContext context) {
  if (job.busy()) return false;
  auto progress = std::make_shared<InstallProgress>();
  job.progress = progress;
  return job.run.start(
      // Moved, not copied: nothing on the thread may throw before the install's guard.
      [config, progress, deep, context = std::move(context)](const CancelToken& cancel) mutable {
        return run_install_job(std::move(config), *progress, deep, std::move(context), cancel);
      },
      // The poll reports this like any failed install.
      [progress](std::string_view reason) -> Status {
        progress->finished = true;
        return fail("cannot start the install: {}", reason);
      });
}

Status run_install_job(Config config, InstallProgress& progress, bool deep, InstallContext context,
                       const CancelToken& cancel) {
  // An exception out of the install would end the process: it ends the install instead,
  // with its text.
  Status result = failure_on_throw(
      [&] {
        context.fetch.agent = context.fetch.agent.with_cancel(cancel);
        return run_install(std::move(config), progress, deep, context);
      },
      [](std::string text) { return text; });
  progress.finished = true;
  return result;
}

std::optional<Status> take_install_result(InstallJob& job) {
  return job.run.take_result();
}

void cancel_install_job(InstallJob& job) {
  job.progress->cancel = true;
  job.run.cancel();
}

}  // namespace velka
