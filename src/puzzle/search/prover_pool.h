// The prover pool: a fixed set of threads that live as long as the pool, each with a large
// stack and a start handler, to which one closure at a time is broadcast.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/result.h"
#include "puzzle/search/pool_threads.h"

namespace zuro::puzzle {

class ProverPool {
 public:
  // 8 MiB per thread: the batch code keeps sizeable values on the stack.
  static constexpr std::size_t kStackBytes = 8 * 1024 * 1024;

  using StartHandler = std::function<void(std::size_t thread_index)>;
  using ThreadBody = std::function<void(std::size_t thread_index)>;
  // Starts one thread; a parameter so that tests can make a chosen start fail.
  using ThreadStarter = Result<NativeThread*, std::string> (*)(std::size_t stack_bytes, std::function<void()> body);

  // Starts `thread_count` threads (0: one per logical CPU this process may run on), each of
  // which runs `start_handler` (if any) with its index 0..n-1 before anything else. A thread
  // that cannot be started makes the whole pool fail with the system's text; the threads
  // already started are stopped and joined first.
  static Result<std::unique_ptr<ProverPool>, std::string> create(std::size_t thread_count, StartHandler start_handler,
                                                                 std::size_t stack_bytes = kStackBytes,
                                                                 ThreadStarter starter = start_native_thread);

  // Joins every thread. No broadcast may be running.
  ~ProverPool();

  ProverPool(const ProverPool&) = delete;
  ProverPool& operator=(const ProverPool&) = delete;

  std::size_t thread_count() const { return threads_.size(); }

  // Runs `body` once on every pool thread with that thread's index and returns when all have
  // returned. Broadcasts from several callers run one after the other. The caller must not be
  // a pool thread (it would wait for itself). If a body throws, the first exception is
  // rethrown here once every thread has finished.
  void broadcast(const ThreadBody& body);

 private:
  explicit ProverPool(StartHandler start_handler);
  void run_thread(std::size_t index);
  void stop_threads();

  StartHandler start_handler_;
  std::vector<NativeThread*> threads_;

  std::mutex broadcast_mutex_;  // one broadcast at a time
  std::mutex mutex_;            // guards the fields below
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  const ThreadBody* body_ = nullptr;
  uint64_t generation_ = 0;  // counts broadcasts; a thread runs each generation once
  std::size_t running_ = 0;
  std::exception_ptr failure_;
  bool stopping_ = false;
};

}  // namespace zuro::puzzle
