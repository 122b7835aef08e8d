#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "util/cancel_token.h"
#include "util/channel.h"
#include "util/thread_start.h"

namespace velka {

// Work handed to a thread of its own: one body, one result, one cancel token. The job owns
// its thread and never lets it go: the thread is joined when the result is taken, and when
// the job itself goes, after it has been cancelled. A body stops early once its token is
// cancelled; network transfers through an agent made with `with_cancel(token)` abort.
// Only the owner's thread touches the job; the body shares nothing with it but the result
// channel and the token.
template <typename T>
class BackgroundJob {
 public:
  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  ~BackgroundJob() {
    cancel();
    join();
  }

  // Runs `body(token)` on a new thread; what it returns is the job's one result. Nothing
  // starts while the job is busy (false). When no thread can be started, the result is
  // `no_thread(reason)` at once.
  template <typename Body, typename NoThread>
  bool start(Body body, NoThread no_thread) {
    if (busy()) return false;
    if (auto reason = spawn(std::move(body))) {
      auto [failed_tx, failed_rx] = make_channel<T>();
      failed_tx.send(no_thread(*reason));
      result_rx_.emplace(std::move(failed_rx));
    }
    return true;
  }

  // The same, but when no thread can be started no result ever comes.
  template <typename Body>
  bool start(Body body) {
    if (busy()) return false;
    spawn(std::move(body));
    return true;
  }

  // From a start until the result is taken, or until it is clear that none will come.
  bool busy() const { return result_rx_.has_value(); }

  // Never waits: the result once it has arrived, after which the job is idle and its thread
  // joined. None while the body runs, and none when it ended without a result (the job is
  // idle then too).
  std::optional<T> take_result() {
    if (!result_rx_) return std::nullopt;
    // Asked first: a result sent before the body ended is then surely there to take.
    const bool ended = result_rx_->sender_gone();
    std::optional<T> result = result_rx_->try_receive();
    if (!result && !ended) return std::nullopt;
    result_rx_.reset();
    join();
    return result;
  }

  // Asks the running body to stop early; a result it still sends arrives as usual.
  void cancel() const { cancel_.cancel(); }

  // Waits until the running body has returned, until `deadline` at most; true when it has
  // or when none runs.
  bool ended_by(std::chrono::steady_clock::time_point deadline) const {
    return !result_rx_ || result_rx_->sender_gone_by(deadline);
  }

 private:
  // Starts the thread with a fresh token; the system's reason when it cannot.
  template <typename Body>
  std::optional<std::string> spawn(Body body) {
    cancel_ = CancelToken();
    auto [result_tx, result_rx] = make_channel<T>();
    result_rx_.emplace(std::move(result_rx));
    const Status started = start_thread([&] {
      thread_ =
          std::thread([result_tx = std::move(result_tx),
                       body = std::optional<Body>(std::move(body)), token = cancel_]() mutable {
            T result = (*body)(token);
            body.reset();  // what the body holds goes before the sender, whose end says "ended"
            result_tx.send(std::move(result));
          });
    });
    if (!started) return started.error();
    return std::nullopt;
  }

  void join() {
    if (thread_.joinable()) thread_.join();
  }

  std::optional<Receiver<T>> result_rx_;
  CancelToken cancel_;
  std::thread thread_;
};

}  // namespace velka
