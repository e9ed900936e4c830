#pragma once
// Timed sequences: C++20 coroutines that belong to the component that started them.
//   Sequence blink() { for (;;) { flip(); co_await wait(0.5f); } }
//   startSequence(blink());
// A sequence runs synchronously up to its first wait. Waits resume after the frame updates; every wait
// lasts at least until the next frame. Awaiting another Sequence runs it as a nested step.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
// Coroutine frames come from lists of freed frames by size, so a sequence started every few frames
// (a screen shake per shot) allocates only while the lists grow.
void* allocateSequenceFrame(std::size_t size);
void freeSequenceFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

struct SequenceState {
  enum class Wait { None, Scaled, Realtime, Frame, Until };
  Wait wait = Wait::None;
  double until = 0;
  int64_t fromFrame = 0;
  std::function<bool()> predicate;
  std::coroutine_handle<> current;
  bool done = false;
};

class [[nodiscard]] Sequence {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;
    static void* operator new(std::size_t size) { return detail::allocateSequenceFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::freeSequenceFrame(frame, size); }
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) return p.continuation;
        if (p.state) p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle handle() const { return h_; }
  bool valid() const { return bool(h_); }

  // Awaiting a sequence runs it nested inside the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h_.promise().state = parent.promise().state;
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

namespace detail {
int64_t currentFrame();
double currentScaledTime();
double currentRealTime();

struct WaitAwaiter {
  SequenceState::Wait kind;
  double seconds;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    SequenceState* s = h.promise().state;
    s->wait = kind;
    s->fromFrame = currentFrame();
    s->until = kind == SequenceState::Wait::Realtime ? currentRealTime() + seconds : currentScaledTime() + seconds;
    s->predicate = std::move(predicate);
    s->current = h;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits the given seconds of scaled time.
inline detail::WaitAwaiter wait(float seconds) { return {SequenceState::Wait::Scaled, seconds, {}}; }
// Waits the given seconds of real (unscaled) time.
inline detail::WaitAwaiter waitRealtime(float seconds) { return {SequenceState::Wait::Realtime, seconds, {}}; }
// Waits for the next frame.
inline detail::WaitAwaiter nextFrame() { return {SequenceState::Wait::Frame, 0, {}}; }
// Waits until the condition holds, checked once a frame.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
  return {SequenceState::Wait::Until, 0, std::move(condition)};
}

}  // namespace engine
