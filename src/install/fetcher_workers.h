#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "util/result.h"

namespace velka {

// The threads that fetch the items of a batch, kept from one batch to the next for a whole
// install: each keeps its connections open in between, so a later batch reuses them instead
// of connecting again. One batch at a time; the threads end with this value.
class FetchWorkers {
 public:
  FetchWorkers();
  ~FetchWorkers();
  FetchWorkers(const FetchWorkers&) = delete;
  FetchWorkers& operator=(const FetchWorkers&) = delete;

  // Runs `work` on up to `count` threads at once, the calling thread and `count - 1` of the
  // workers. `work` takes items from a list its runs share until none is left, so the call
  // returns once the calling thread's run and every worker run already under way have
  // returned; a worker that had not started by then is not run. A run that throws, on any of
  // the threads, ends the call with the first throw as its error, and still only once every
  // run under way has returned: they may be using what the caller shares with them. Workers
  // are started when first needed; when one cannot be started, the work runs on those there
  // are and the error text is returned.
  Status run(std::size_t count, const std::function<void()>& work);

 private:
  struct Shared;
  static void serve(Shared& shared);
  static void run_share(Shared& shared, const std::function<void()>& work) noexcept;
  Status start_workers(std::size_t count);

  std::unique_ptr<Shared> shared_;
  std::vector<std::jthread> threads_;
};

}  // namespace velka
