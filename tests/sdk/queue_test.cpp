/*
 * Checks the queue that carries work to the main thread and the signal that calls connected
 * handlers. Drain takes the time passed since the last call, runs what has come due and returns
 * how many tasks ran. Both types are tested while being changed from inside their own callbacks.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/sdk/sdk.h"

namespace sr {
namespace {

TEST(MainQueueTest, RunsDueTasksInTimeThenPostingOrder) {
  MainQueue q;
  std::vector<std::string> order;
  q.PostAfter(0.5, [&] { order.push_back("late"); });
  q.Post([&] { order.push_back("a"); });
  q.PostAfter(0.2, [&] { order.push_back("mid"); });
  q.Post([&] { order.push_back("b"); });
  EXPECT_EQ(q.Drain(0), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  // 0.19 s is just short of the 0.2 s task; the following 0.4 s makes 0.59 s, past both 0.2 and
  // 0.5.
  q.Drain(0.19);
  EXPECT_EQ(order.size(), 2u);
  // One long frame runs both remaining tasks, earliest due first.
  q.Drain(0.4);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "mid", "late"}));
  EXPECT_EQ(q.pending(), 0u);
}

TEST(MainQueueTest, TaskPostedWhileDrainingRunsNextFrame) {
  MainQueue q;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    q.Post(again);
  };
  q.Post(again);
  q.Drain(1.0 / 60);
  EXPECT_EQ(runs, 1);
  q.Drain(1.0 / 60);
  EXPECT_EQ(runs, 2);
}

TEST(MainQueueTest, WorkPostedFromOtherThreadsRunsOnlyOnTheDrainingThread) {
  MainQueue q;
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> posted{0};
  // Plain ints are enough, because the tasks that change them run only inside Drain on this
  // thread.
  int ran = 0, onMain = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        q.Post([&] {
          ++ran;
          onMain += std::this_thread::get_id() == mainId;
        });
        ++posted;
      }
    });
  }
  while (posted < 1000) q.Drain(0);
  for (auto& t : threads) t.join();
  // The counter rises after each Post, so at 1000 all tasks are queued, but some may have arrived
  // after the loop's last Drain.
  q.Drain(0);
  EXPECT_EQ(ran, 1000);
  EXPECT_EQ(onMain, 1000);
}

TEST(SignalTest, HandlerRemovedDuringRaiseIsNotCalled) {
  Signal<int> s;
  int a = 0, b = 0;
  // Declared ahead of the first handler, which captures it by reference and reads the id assigned
  // later.
  int idB = 0;
  s.Connect([&](int v) {
    a += v;
    s.Disconnect(idB);
  });
  idB = s.Connect([&](int v) { b += v; });
  s.Raise(3);
  s.Raise(4);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(s.size(), 1u);
}

}  // namespace
}  // namespace sr
