// How many threads parallel CPU work may use, and an executor that runs work on a fresh pool
// of exactly that many threads.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "base/cpu_vendor.h"
#include "base/thread_pool.h"

namespace zuro {

// The rule behind `max_available_threads`: the pool's size, capped at the physical core count
// on Intel processors only (hyper-threads do not help this arithmetic there). At least 1.
std::size_t available_threads_for(CpuVendor vendor, std::size_t pool_threads, std::size_t physical_cores);

// The rule applied to the calling thread's pool and the executing machine; nothing is cached,
// so the answer differs between pools and follows the thread.
std::size_t max_available_threads();

// Builds a new pool of `max_available_threads()` threads, runs `work` inside it (so the
// parallel helpers it calls use that pool), waits, releases the pool and returns the result.
// Building a pool per call costs thread start-ups: meant for large, rare jobs.
template <class F>
auto execute_with_max_available_threads(F&& work) -> std::invoke_result_t<F&> {
  ThreadPool pool(max_available_threads());
  return pool.execute(std::forward<F>(work));
}

}  // namespace zuro
