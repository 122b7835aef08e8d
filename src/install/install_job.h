#pragma once

#include <memory>
#include <optional>

#include "install/install_progress.h"
#include "install/installer.h"
#include "settings/config.h"
#include "util/channel.h"
#include "util/result.h"

namespace velka {

// The window's install job, touched only on the UI thread: idle while `busy` is clear,
// running from the start until the poll takes the result. `progress` keeps the last job's
// record until the next job replaces it.
struct InstallJob {
  bool busy = false;
  std::shared_ptr<InstallProgress> progress = std::make_shared<InstallProgress>();
  std::optional<Receiver<Status>> result_rx;  // the running job's one result
};

// Starts `run_install` on a thread of its own with a copy of `config`, a new progress record
// and a new result channel, unless a job is busy (one at a time): then nothing happens and
// the answer is false. The thread is not joined.
bool start_install_job(InstallJob& job, const Config& config, bool deep, InstallContext context);

// The job thread's body: the install, then `finished`, then the one result; a result nobody
// receives any more is dropped.
void install_job_thread(Sender<Status> result_tx, Config config,
                        std::shared_ptr<InstallProgress> progress, bool deep,
                        InstallContext context);

// The poll's side: the job's result once it has arrived, which makes the job idle and drops
// the channel; none while it runs or when no job was started.
std::optional<Status> take_install_result(InstallJob& job);

}  // namespace velka
