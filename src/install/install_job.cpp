#include "install/install_job.h"

#include <fmt/format.h>

#include <system_error>
#include <thread>
#include <utility>

namespace velka {

bool start_install_job(InstallJob& job, const Config& config, bool deep, InstallContext context) {
  if (job.busy) return false;
  job.busy = true;
  job.progress = std::make_shared<InstallProgress>();
  auto [result_tx, result_rx] = make_channel<Status>();
  job.result_rx.emplace(std::move(result_rx));
  auto sender = std::make_shared<Sender<Status>>(std::move(result_tx));
  try {
    std::thread([sender, config, progress = job.progress, deep,
                 context = std::move(context)]() mutable {
      install_job_thread(std::move(*sender), std::move(config), std::move(progress), deep,
                         std::move(context));
    }).detach();
  } catch (const std::system_error& error) {
    // The poll reports this like any failed install.
    job.progress->finished = true;
    sender->send(fail("cannot start the install: {}", error.what()));
  }
  return true;
}

void install_job_thread(Sender<Status> result_tx, Config config,
                        std::shared_ptr<InstallProgress> progress, bool deep,
                        InstallContext context) {
  Status result = run_install(std::move(config), *progress, deep, context);
  progress->finished = true;
  result_tx.send(std::move(result));
}

std::optional<Status> take_install_result(InstallJob& job) {
  if (!job.result_rx) return std::nullopt;
  std::optional<Status> result = job.result_rx->try_receive();
  if (!result) return std::nullopt;
  job.busy = false;
  job.result_rx.reset();
  return result;
}

}  // namespace velka
