#pragma once

#include <functional>
#include <memory>
#include <utility>

// A window that is built when it is first asked for rather than at start-up, so that starting the
// program costs only what it shows; once built it is kept until reset. The builder hands over the
// window with the function that destroys it, so that code knowing only the window's name can ask
// for it.
template <typename Window>
class OnFirstUse {
 public:
  using Owned = std::unique_ptr<Window, void (*)(Window*)>;

  explicit OnFirstUse(std::function<Owned()> build) : build_(std::move(build)) {}

  Window* get() {
    if (window_ == nullptr) window_ = build_();
    return window_.get();
  }
  Window* operator->() { return get(); }
  Window& operator*() { return *get(); }
  void reset() { window_.reset(); }

 private:
  std::function<Owned()> build_;
  Owned window_{nullptr, nullptr};
};
