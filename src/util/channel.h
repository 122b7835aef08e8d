#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace velka {

// A one-shot channel: a background thread sends one result, the UI thread takes it without
// ever blocking. Each end may be dropped at any time; the other end then sees that.
template <typename T>
class OneShotState {
 public:
  bool send(T value) {
    std::lock_guard lock(mutex_);
    if (receiver_gone_ || value_) return false;
    value_ = std::move(value);
    return true;
  }
  std::optional<T> try_take() {
    std::lock_guard lock(mutex_);
    return std::exchange(value_, std::nullopt);
  }
  bool sender_gone() const {
    std::lock_guard lock(mutex_);
    return sender_gone_;
  }
  bool sender_gone_by(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    return sender_gone_changed_.wait_until(lock, deadline, [this] { return sender_gone_; });
  }
  void drop_sender() {
    {
      std::lock_guard lock(mutex_);
      sender_gone_ = true;
    }
    sender_gone_changed_.notify_all();
  }
  void drop_receiver() {
    std::lock_guard lock(mutex_);
    receiver_gone_ = true;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable sender_gone_changed_;
  std::optional<T> value_;
  bool sender_gone_ = false;
  bool receiver_gone_ = false;
};

template <typename T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<OneShotState<T>> state) : state_(std::move(state)) {}
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender&&) = delete;
  Sender(const Sender&) = delete;
  ~Sender() {
    if (state_) state_->drop_sender();
  }

  // False when the receiver is gone (the window closed) or a value was sent already.
  bool send(T value) { return state_->send(std::move(value)); }

 private:
  std::shared_ptr<OneShotState<T>> state_;
};

template <typename T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<OneShotState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    release();
    state_ = std::move(other.state_);
    return *this;
  }
  Receiver(const Receiver&) = delete;
  ~Receiver() { release(); }

  // The value once it has been sent; none while it has not (or never will be).
  std::optional<T> try_receive() { return state_->try_take(); }

  // True once the sender is gone; a value it sent may still be waiting to be received.
  bool sender_gone() const { return state_->sender_gone(); }

  // Waits until the sender is gone, until `deadline` at most; whether it is gone.
  bool sender_gone_by(std::chrono::steady_clock::time_point deadline) const {
    return state_->sender_gone_by(deadline);
  }

 private:
  void release() {
    if (state_) state_->drop_receiver();
  }
  std::shared_ptr<OneShotState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<OneShotState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace velka
