#include "gpu/backend/thread_pool_t.h"

#include <utility>

namespace zuro::gpu {

thread_pool_t::thread_pool_t(int num_threads) {
  unsigned count = num_threads > 0 ? static_cast<unsigned>(num_threads) : std::thread::hardware_concurrency();
  // A platform that cannot tell still gets a worker: queued jobs must run.
  if (count == 0) count = 1;
  try {
    workers.reserve(count);
    for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { thread_pool_worker(); });
  } catch (...) {
    // Workers already started must be joined before the members go.
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    condition.notify_all();
    for (auto& worker : workers) worker.join();
    throw;
  }
}

thread_pool_t::~thread_pool_t() {
  {
    // Under the mutex, so that a worker that has just found the queue empty cannot miss it.
    std::lock_guard lock(mutex);
    stop = true;
  }
  condition.notify_all();
  for (auto& worker : workers) worker.join();
}

void thread_pool_t::enqueue(std::function<void()> job) {
  std::lock_guard lock(mutex);
  jobs.push_back(std::move(job));
  condition.notify_one();
}

void thread_pool_t::thread_pool_worker() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex);
      condition.wait(lock, [this] { return stop || !jobs.empty(); });
      if (jobs.empty()) return;  // stop is set and nothing is left
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    job();
  }
}

}  // namespace zuro::gpu
