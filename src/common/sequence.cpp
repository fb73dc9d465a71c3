#include "src/common/sequence.h"

#include <array>
#include <new>

namespace gh {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are recycled

struct FreeFrame {
  FreeFrame* next;
};

// Free frames by size class; what a thread gathered goes back to the heap when it ends.
struct FramePool {
  std::array<FreeFrame*, kClasses> free{};
  SequenceFrameCounts counts;
  ~FramePool() {
    for (FreeFrame*& head : free)
      while (head) ::operator delete(std::exchange(head, head->next));
  }
};

thread_local FramePool pool;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* AllocateSequenceFrame(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c < kClasses)
    if (FreeFrame* frame = pool.free[c]) {
      pool.free[c] = frame->next;
      ++pool.counts.reused;
      --pool.counts.waiting;
      return frame;
    }
  ++pool.counts.fromHeap;
  return ::operator new(c < kClasses ? (c + 1) * kGranule : size);
}

void FreeSequenceFrame(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = pool.free[c];
  pool.free[c] = f;
  ++pool.counts.waiting;
}

SequenceFrameCounts CountSequenceFrames() { return pool.counts; }

}  // namespace gh
