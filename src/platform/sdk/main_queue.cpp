#include <algorithm>

#include "platform/sdk/sdk.h"

namespace sr {

// Frame times add up with rounding: 120 frames of 1/60 s must reach a task due at 2 s.
constexpr double kSlack = 1e-9;

void MainQueue::PostAfter(double seconds, Task task) {
  std::lock_guard lock(mutex_);
  items_.push_back({now_ + std::max(0.0, seconds), nextSeq_++, std::move(task)});
}

size_t MainQueue::Drain(double realDeltaSeconds) {
  std::vector<Item> due;
  {
    std::lock_guard lock(mutex_);
    now_ += std::max(0.0, realDeltaSeconds);
    auto split = std::stable_partition(items_.begin(), items_.end(),
                                       [&](const Item& i) { return i.due > now_ + kSlack; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(items_.end()));
    items_.erase(split, items_.end());
  }
  std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  // Run outside the lock: a task may post more work (it runs on a later drain).
  for (Item& i : due) i.task();
  return due.size();
}

double MainQueue::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

size_t MainQueue::pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace sr
