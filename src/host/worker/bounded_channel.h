// A blocking queue from many senders to one receiver, bounded so that the senders stall while
// the receiver is far behind. One sender at a time is inside a send: it appends, then waits
// until the queue is back within the bound before it lets the next sender in, so at most
// bound + 1 entries are ever queued and a send returns only once its entry fits.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace zuro::host {

template <typename Item>
class BoundedChannel {
 public:
  explicit BoundedChannel(size_t bound) : bound_(bound) {}

  void push(Item item) {
    {
      std::unique_lock lock(mutex_);
      turn_.wait(lock, [&] { return send_slot_free_ && entries_.size() <= bound_; });
      entries_.push_back(std::move(item));
      send_slot_free_ = false;
    }
    items_.notify_one();
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [&] { return entries_.size() <= bound_; });
      send_slot_free_ = true;
    }
    turn_.notify_one();
  }

  Item pop() {
    bool slot_was_free = false;
    Item item;
    {
      std::unique_lock lock(mutex_);
      items_.wait(lock, [&] { return !entries_.empty(); });
      item = std::move(entries_.front());
      entries_.pop_front();
      slot_was_free = send_slot_free_;
    }
    // The sender holding the slot waits for room; otherwise the next sender may take its turn.
    if (slot_was_free) {
      turn_.notify_one();
    } else {
      room_.notify_one();
    }
    return item;
  }

  size_t size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
  }

 private:
  const size_t bound_;
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  std::condition_variable room_;
  std::condition_variable items_;
  std::deque<Item> entries_;
  bool send_slot_free_ = true;
};

}  // namespace zuro::host
