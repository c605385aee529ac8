#include "puzzle/search/slot_gate.h"

#include <chrono>

namespace zuro::puzzle {

namespace {
// How long a waiter may miss a stop; small beside any batch.
constexpr std::chrono::milliseconds kStopLook{5};
}  // namespace

bool SlotGate::acquire(const std::atomic<bool>& stop) {
  std::unique_lock lock(mutex_);
  while (true) {
    // The flag first: a stopped search takes no slot, even a free one.
    if (stop.load()) return false;
    if (free_ > 0) break;
    freed_.wait_for(lock, kStopLook);
  }
  --free_;
  return true;
}

void SlotGate::release() {
  {
    std::lock_guard lock(mutex_);
    ++free_;
  }
  freed_.notify_one();
}

}  // namespace zuro::puzzle
