// Counts every heap allocation of the process by replacing the global operators. The counter
// is process-wide by necessity; the benchmarks are single-threaded.
#include "bench/alloc_count.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocationCount{0};
// While set, each counted allocation prints a backtrace (GH_BENCH_TRACE_ALLOCS).
bool traceAllocations = false;
int tracesLeft = 20;

void NoteAllocation(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (!traceAllocations || tracesLeft <= 0) return;
  traceAllocations = false;  // backtrace() must not trace itself
  --tracesLeft;
  char head[64];
  int n = std::snprintf(head, sizeof head, "--- allocation of %zu bytes in a steady frame:\n", size);
  if (n > 0) (void)!write(STDERR_FILENO, head, static_cast<std::size_t>(n));
  void* frames[32];
  backtrace_symbols_fd(frames, backtrace(frames, 32), STDERR_FILENO);
  traceAllocations = true;
}

void* Allocate(std::size_t size) {
  NoteAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  NoteAllocation(size);
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

// The nothrow and array forms of libstdc++ forward to these.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }


namespace gh::bench {
std::uint64_t Allocations() { return allocationCount.load(std::memory_order_relaxed); }
void SetTraceAllocations(bool on) { traceAllocations = on; }
}  // namespace gh::bench
