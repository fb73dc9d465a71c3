#pragma once
// Timed sequences as C++20 coroutines. A function returning Sequence can wait between steps:
//
//   Sequence Door::Swing() {
//     co_await Seconds(0.5f);             // game time: scales with the time scale
//     co_await NextFrame();
//     co_await Until([this] { return open; });
//   }
//
// A Sequence does nothing until a scheduler (the engine) takes it, resumes it and, after each
// step, reads what it waits for from its promise. Waiting adds no allocation: the awaitable,
// and the condition of Until, live in the coroutine frame.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace gh {

struct SequenceHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

enum class WaitKind : std::uint8_t { NextFrame, GameSeconds, RealSeconds, Until };

struct Wait {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  bool (*condition)(const void*) = nullptr;
  const void* conditionData = nullptr;
};

// Coroutine frames of sequences, recycled by size (64-byte classes up to 4 KiB; larger frames
// go to the heap). Each thread keeps its own free lists, released when the thread ends.
void* AllocateSequenceFrame(std::size_t size);
void FreeSequenceFrame(void* frame, std::size_t size) noexcept;

// This thread's pool so far: frames taken from the heap, frames handed out again from the
// free lists, and frames waiting in them now.
struct SequenceFrameCounts {
  std::size_t fromHeap = 0;
  std::size_t reused = 0;
  std::size_t waiting = 0;
};
SequenceFrameCounts CountSequenceFrames();

class Sequence {
 public:
  struct promise_type {
    Wait wait;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // The game has no exceptions of its own; one escaping a sequence is a defect.
    void unhandled_exception() { std::terminate(); }
    // Frames come from a recycling pool: a sequence started again and again (a door's swing,
    // a head bob's settling) allocates only the first time.
    static void* operator new(std::size_t size) { return AllocateSequenceFrame(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeSequenceFrame(frame, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (handle_) handle_.destroy();
  }
  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

namespace detail {
struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of game time (scaled by the time scale).
inline detail::WaitAwaiter Seconds(double s) { return {{WaitKind::GameSeconds, s}}; }
// Waits this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter RealSeconds(double s) { return {{WaitKind::RealSeconds, s}}; }
// Waits for the next frame.
inline detail::WaitAwaiter NextFrame() { return {{WaitKind::NextFrame, 0}}; }

// Waits until the condition holds; it is tested once per frame from the next frame on.
template <class F>
struct Until {
  F condition;
  explicit Until(F f) : condition(std::move(f)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().wait = {WaitKind::Until, 0,
                        [](const void* data) { return static_cast<bool>((*static_cast<const F*>(data))()); },
                        &condition};
  }
  void await_resume() const noexcept {}
};

}  // namespace gh
