#pragma once
// Heap allocation counting for benchmarks: the global operators new and delete are replaced in
// alloc_count.cpp, so every allocation of the process is counted. Single-threaded use.
#include <cstdint>

namespace gh::bench {

// Allocations made since the process started.
std::uint64_t Allocations();
// While on, each counted allocation prints a backtrace to standard error (at most 20 in all).
void SetTraceAllocations(bool on);

}  // namespace gh::bench
