#include "base/thread_pool.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/cpu_count.h"
#include "base/invariant_stop.h"

namespace zuro {

namespace detail {

ThreadPool*& current_pool_slot() {
  thread_local ThreadPool* current = nullptr;
  return current;
}

}  // namespace detail

namespace {

// A positive decimal number (optional leading '+'), or nothing.
std::optional<std::size_t> parse_positive(const char* text) {
  if (text == nullptr) return std::nullopt;
  if (*text == '+') ++text;
  if (*text == '\0') return std::nullopt;
  std::size_t value = 0;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return std::nullopt;
    const std::size_t digit = static_cast<std::size_t>(*text - '0');
    if (value > (std::numeric_limits<std::size_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0) return std::nullopt;
  return value;
}

// TBB's arena size is an int.
int arena_size(std::size_t n) {
  if (n == 0) stop_on_broken_invariant("a thread pool needs at least one thread");
  return n > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(n);
}

}  // namespace

ThreadPool::ThreadPool(std::size_t num_threads)
    : num_threads_(static_cast<std::size_t>(arena_size(num_threads))), arena_(arena_size(num_threads)) {}

std::size_t default_pool_size_from(const char* rayon_num_threads, const char* rayon_rs_num_cpus,
                                   std::size_t logical_cpus) {
  if (auto n = parse_positive(rayon_num_threads)) return *n;
  if (auto n = parse_positive(rayon_rs_num_cpus)) return *n;
  return logical_cpus;
}

ThreadPool& default_thread_pool() {
  // Never destroyed: threads may still use it while static objects are torn down at exit.
  static ThreadPool* pool = new ThreadPool(
      default_pool_size_from(std::getenv("RAYON_NUM_THREADS"), std::getenv("RAYON_RS_NUM_CPUS"), logical_cpu_count()));
  return *pool;
}

ThreadPool& current_thread_pool() {
  ThreadPool* current = detail::current_pool_slot();
  return current != nullptr ? *current : default_thread_pool();
}

std::size_t current_num_threads() { return current_thread_pool().num_threads(); }

}  // namespace zuro
