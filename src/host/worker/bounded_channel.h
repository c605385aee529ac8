// A blocking queue from many senders to one receiver, bounded so that the senders stall while
// the receiver is far behind. One sender at a time is inside a send: it appends, then waits
// until the queue is back within the bound before it lets the next sender in, so at most
// bound + 1 entries are ever queued and a send returns only once its entry fits.
//
// Closing wakes every waiter for good: a send after (or blocked at) the close returns false
// and its entry may be lost, a receive after the close returns an empty Item at once. So a
// receiver that stops can never leave senders blocked.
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

  // True when the entry was queued and fits; false when the channel is closed.
  bool push(Item item) {
    {
      std::unique_lock lock(mutex_);
      turn_.wait(lock, [&] { return closed_ || (send_slot_free_ && entries_.size() <= bound_); });
      if (closed_) return false;
      entries_.push_back(std::move(item));
      send_slot_free_ = false;
    }
    items_.notify_one();
    bool fits = false;
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [&] { return closed_ || entries_.size() <= bound_; });
      fits = !closed_;
      send_slot_free_ = true;
    }
    turn_.notify_one();
    return fits;
  }

  // The oldest entry; an empty Item once the channel is closed.
  Item pop() {
    bool slot_was_free = false;
    Item item;
    {
      std::unique_lock lock(mutex_);
      items_.wait(lock, [&] { return closed_ || !entries_.empty(); });
      if (closed_) return Item{};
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

  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    turn_.notify_all();
    room_.notify_all();
    items_.notify_all();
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
  bool closed_ = false;
};

}  // namespace zuro::host
