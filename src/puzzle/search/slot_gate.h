// At most as many batches at once as the GPU has slots. The backend queues the batches beyond
// its slots itself, but a batch queued there starts once a slot frees, even when its search
// was stopped meanwhile, so a job change would wait for one batch of every pool thread. A
// thread that waits here instead sees its search's stop flag and gives up without a batch.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace zuro::puzzle {

class SlotGate {
 public:
  explicit SlotGate(std::size_t slots) : free_(slots) {}
  SlotGate(const SlotGate&) = delete;
  SlotGate& operator=(const SlotGate&) = delete;

  // Takes a slot, waiting while all are taken; false, taking none, once `stop` is set. The
  // flag is set without a word to the gate, so a waiter looks at it every few milliseconds.
  bool acquire(const std::atomic<bool>& stop);
  // Gives a taken slot back.
  void release();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t free_;
};

// A slot taken from a gate (or no gate at all) for one batch, given back when it goes.
class SlotHold {
 public:
  explicit SlotHold(SlotGate* gate) : gate_(gate) {}
  ~SlotHold() {
    if (gate_ != nullptr) gate_->release();
  }
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;

 private:
  SlotGate* gate_;
};

}  // namespace zuro::puzzle
