#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace velka {

// Objects that are costly to make (a large buffer, handles that keep connections open),
// made when a user finds none free and kept for the next one once given back: each user,
// on any thread, has one to itself while it holds it. The one given back last is lent first,
// so a thread that borrows again mostly finds its own, with its connections still open. This takes the place of thread_local objects, which a Windows
// build cannot have: with mingw-w64's emulated thread-local storage, the destructor of a
// thread_local object runs after the thread's storage was freed (GCC bug 80816).
template <typename T>
class ReusePool {
 public:
  using Maker = std::function<std::unique_ptr<T>()>;

  explicit ReusePool(Maker make) : make_(std::move(make)) {}
  ReusePool(const ReusePool&) = delete;
  ReusePool& operator=(const ReusePool&) = delete;

  // One object, lent until this value ends.
  class Lease {
   public:
    Lease(ReusePool& pool, std::unique_ptr<T> object)
        : pool_(pool), object_(std::move(object)) {}
    ~Lease() { pool_.give_back(std::move(object_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    T& operator*() const { return *object_; }
    T* operator->() const { return object_.get(); }

   private:
    ReusePool& pool_;
    std::unique_ptr<T> object_;
  };

  Lease borrow() { return Lease(*this, take_idle_or_make()); }

 private:
  std::unique_ptr<T> take_idle_or_make() {
    {
      const std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        std::unique_ptr<T> object = std::move(idle_.back());
        idle_.pop_back();
        return object;
      }
    }
    return make_();
  }

  // An object that finds no room in the list (out of memory) is destroyed instead.
  void give_back(std::unique_ptr<T> object) noexcept {
    const std::lock_guard lock(mutex_);
    try {
      idle_.push_back(std::move(object));
    } catch (...) {
    }
  }

  Maker make_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<T>> idle_;
};

}  // namespace velka
