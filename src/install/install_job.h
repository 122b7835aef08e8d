#pragma once

#include <memory>
#include <optional>

#include "install/install_progress.h"
#include "install/installer.h"
#include "settings/config.h"
#include "util/background_job.h"
#include "util/result.h"

namespace velka {

// The window's install job, touched only on the UI thread: busy from the start until the
// poll takes the result. `progress` keeps the last job's record until the next job
// replaces it.
struct InstallJob {
  BackgroundJob<Status> run;
  std::shared_ptr<InstallProgress> progress = std::make_shared<InstallProgress>();

  bool busy() const { return run.busy(); }
};

// Starts `run_install_job` on a thread of its own with a copy of `config` and a new progress
// record, unless a job is busy (one at a time): then nothing happens and the answer is false.
bool start_install_job(InstallJob& job, const Config& config, bool deep, InstallContext context);

// The job thread's body: the install, its transfers stopping once `cancel` is cancelled, then
// `finished`; what it returns is the job's one result. An exception out of the install
// ends it with the exception's text as its error.
Status run_install_job(Config config, InstallProgress& progress, bool deep, InstallContext context,
                       const CancelToken& cancel);

// The poll's side: the job's result once it has arrived, which makes the job idle; none while
// it runs or when no job was started.
std::optional<Status> take_install_result(InstallJob& job);

// Stops the running job early: its batches and transfers end with "cancelled", and that
// result arrives as usual.
void cancel_install_job(InstallJob& job);

}  // namespace velka
