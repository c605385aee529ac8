#include "puzzle/search/prover_pool.h"

#include <utility>

#include "base/cpu_count.h"

namespace zuro::puzzle {

ProverPool::ProverPool(StartHandler start_handler) : start_handler_(std::move(start_handler)) {}

Result<std::unique_ptr<ProverPool>, std::string> ProverPool::create(std::size_t thread_count,
                                                                    StartHandler start_handler, std::size_t stack_bytes,
                                                                    ThreadStarter starter) {
  if (thread_count == 0) thread_count = logical_cpu_count();
  std::unique_ptr<ProverPool> pool(new ProverPool(std::move(start_handler)));
  // On every failure the destructor stops and joins the threads started so far. No reserve
  // up front: an absurd count must fail as a thread start, not as one huge allocation.
  try {
    for (std::size_t index = 0; index < thread_count; ++index) {
      ProverPool* self = pool.get();
      // The slot first, so that a started thread always has one to be joined from.
      pool->threads_.push_back(nullptr);
      auto started = starter(stack_bytes, [self, index] { self->run_thread(index); });
      if (!started) {
        pool->threads_.pop_back();
        return Err{std::move(started).error()};
      }
      pool->threads_.back() = started.value();
    }
  } catch (const std::exception& e) {
    return Err{std::string(e.what())};
  }
  return pool;
}

ProverPool::~ProverPool() { stop_threads(); }

void ProverPool::stop_threads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (NativeThread* thread : threads_)
    if (thread != nullptr) join_native_thread(thread);
  threads_.clear();
}

void ProverPool::run_thread(std::size_t index) {
  if (start_handler_) {
    // A failing start handler leaves the thread as it is; the thread still serves the pool.
    try {
      start_handler_(index);
    } catch (...) {
    }
  }
  uint64_t done_generation = 0;
  for (;;) {
    const ThreadBody* body;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return stopping_ || generation_ != done_generation; });
      if (generation_ == done_generation) return;  // stopping, nothing left to run
      done_generation = generation_;
      body = body_;
    }
    std::exception_ptr failure;
    try {
      (*body)(index);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    if (failure && !failure_) failure_ = std::move(failure);
    if (--running_ == 0) work_done_.notify_all();
  }
}

void ProverPool::broadcast(const ThreadBody& body) {
  std::lock_guard serial(broadcast_mutex_);
  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex_);
    body_ = &body;
    running_ = threads_.size();
    ++generation_;
    work_ready_.notify_all();
    work_done_.wait(lock, [&] { return running_ == 0; });
    body_ = nullptr;
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace zuro::puzzle
