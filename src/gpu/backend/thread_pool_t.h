// The host thread pool of a GPU device: workers that run queued jobs first in, first out. Its
// one user is the bases precomputation, which spreads the normalisation of each chunk of
// multiples over it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zuro::gpu {

class thread_pool_t {
 public:
  // `num_threads` workers, 0 meaning one per hardware thread; all are started before the
  // constructor returns, and one that cannot be started throws std::system_error.
  explicit thread_pool_t(int num_threads = 0);
  thread_pool_t(const thread_pool_t&) = delete;
  thread_pool_t& operator=(const thread_pool_t&) = delete;
  // Sets `stop`, wakes every worker and joins them; jobs queued before still all run.
  virtual ~thread_pool_t();

  void enqueue(std::function<void()> job);
  std::size_t size() const { return workers.size(); }

 private:
  void thread_pool_worker();

  std::vector<std::thread> workers;
  std::mutex mutex;
  std::condition_variable condition;
  std::atomic<bool> stop{false};
  std::deque<std::function<void()>> jobs;
};

}  // namespace zuro::gpu
