// The data-parallel thread pools of the prover (FFT, MSM, batch inversion), a thin layer over
// oneTBB task arenas.
//
// A `ThreadPool` runs work on at most `num_threads()` threads. Every thread knows which pool it
// is working for while it runs that pool's work, including the tasks that `parallel_for` and
// `parallel_invoke` spread over the pool's other threads. Outside every pool a thread belongs
// to the process-wide default pool, so parallel helpers called there run on that pool.
//
// The calling thread is tracked by this layer, not by TBB: parallel work inside a pool must go
// through these helpers (or `ThreadPool::execute`) for nested calls to see the right pool.
//
// Under ThreadSanitizer the helpers run their work in order on the calling thread: the
// packaged oneTBB is not instrumented, so its hand-offs between threads would read as races
// and hide the real ones. The threads the program starts itself are checked all the same.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define ZURO_SERIAL_POOLS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZURO_SERIAL_POOLS 1
#endif
#endif
#ifndef ZURO_SERIAL_POOLS
#define ZURO_SERIAL_POOLS 0
#endif

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>
#include <oneapi/tbb/partitioner.h>
#include <oneapi/tbb/task_arena.h>

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace zuro {

class ThreadPool;

namespace detail {

// The pool whose work the calling thread is running, or null outside every pool.
ThreadPool*& current_pool_slot();

// Marks the calling thread as working for `pool` until the scope ends.
class PoolScope {
 public:
  explicit PoolScope(ThreadPool* pool) : saved_(current_pool_slot()) { current_pool_slot() = pool; }
  ~PoolScope() { current_pool_slot() = saved_; }
  PoolScope(const PoolScope&) = delete;
  PoolScope& operator=(const PoolScope&) = delete;

 private:
  ThreadPool* saved_;
};

}  // namespace detail

class ThreadPool {
 public:
  // A pool of exactly `num_threads` threads (at least 1). The calling thread of `execute`
  // counts as one of them; TBB starts the others on demand. TBB never runs more threads at
  // once than its process-wide limit (the logical processor count), so a larger pool
  // reports its size but runs with fewer threads at a time.
  explicit ThreadPool(std::size_t num_threads);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  std::size_t num_threads() const { return num_threads_; }

  // Runs `work` inside this pool on the calling thread, waits for it and returns its result.
  template <class F>
  auto execute(F&& work) -> std::invoke_result_t<F&> {
    if (detail::current_pool_slot() == this) return work();
    if constexpr (ZURO_SERIAL_POOLS) {
      detail::PoolScope scope(this);
      return work();
    }
    return arena_.execute([&]() -> std::invoke_result_t<F&> {
      detail::PoolScope scope(this);
      return work();
    });
  }

 private:
  std::size_t num_threads_;
  tbb::task_arena arena_;
};

// The pool size from the values of "RAYON_NUM_THREADS" and "RAYON_RS_NUM_CPUS" (null when
// unset): the first that is a positive decimal number, else `logical_cpus`.
std::size_t default_pool_size_from(const char* rayon_num_threads, const char* rayon_rs_num_cpus,
                                   std::size_t logical_cpus);

// The process-wide pool, sized once from the environment on first use and never destroyed.
ThreadPool& default_thread_pool();

// The pool the calling thread works for, or the default pool outside every pool.
ThreadPool& current_thread_pool();

// The size of `current_thread_pool()`.
std::size_t current_num_threads();

// Calls body(chunk_begin, chunk_end) for the consecutive chunks of [begin, end) of `chunk`
// indices each (the last one shorter), in parallel on the calling thread's pool; returns when
// all are done. `chunk` must be positive.
template <class Body>
void parallel_for(std::size_t begin, std::size_t end, std::size_t chunk, Body&& body) {
  if (begin >= end) return;
  ThreadPool& pool = current_thread_pool();
  if constexpr (ZURO_SERIAL_POOLS) {
    pool.execute([&] {
      for (std::size_t lo = begin; lo < end;) {
        const std::size_t hi = end - lo < chunk ? end : lo + chunk;
        body(lo, hi);
        lo = hi;
      }
    });
    return;
  }
  const std::size_t count = (end - begin) / chunk + ((end - begin) % chunk != 0);
  pool.execute([&] {
    // One task per chunk: the simple partitioner splits down to single chunk indices.
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, count, 1),
        [&](const tbb::blocked_range<std::size_t>& r) {
          detail::PoolScope scope(&pool);
          for (std::size_t k = r.begin(); k != r.end(); ++k) {
            const std::size_t lo = begin + k * chunk;
            const std::size_t hi = end - lo < chunk ? end : lo + chunk;
            body(lo, hi);
          }
        },
        tbb::simple_partitioner());
  });
}

// Runs every callable, possibly in parallel, on the calling thread's pool; returns when all
// are done.
template <class... F>
void parallel_invoke(F&&... work) {
  static_assert(sizeof...(F) > 0);
  ThreadPool& pool = current_thread_pool();
  if constexpr (sizeof...(F) == 1) {
    pool.execute(work...);
  } else if constexpr (ZURO_SERIAL_POOLS) {
    pool.execute([&] { (work(), ...); });
  } else {
    pool.execute([&] {
      tbb::parallel_invoke([&] {
        detail::PoolScope scope(&pool);
        work();
      }...);
    });
  }
}

// Runs `a` and `b` possibly in parallel on the calling thread's pool and returns both results.
template <class A, class B>
auto join(A&& a, B&& b) -> std::pair<std::invoke_result_t<A&>, std::invoke_result_t<B&>> {
  std::optional<std::invoke_result_t<A&>> ra;
  std::optional<std::invoke_result_t<B&>> rb;
  parallel_invoke([&] { ra.emplace(a()); }, [&] { rb.emplace(b()); });
  return {std::move(*ra), std::move(*rb)};
}

}  // namespace zuro
