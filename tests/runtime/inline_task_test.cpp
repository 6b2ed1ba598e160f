#include "framework/runtime/inline_task.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "framework/runtime/main_thread_queue.h"

namespace fw {
namespace {

// A closure small enough to sit in the task and one that is not: both must
// run where they end up, survive moves, and be destroyed exactly once.
TEST(InlineTask, SmallAndLargeClosuresRunOnceAndAreDestroyedOnce) {
  struct Case {
    const char* name;
    bool large;
  };
  for (const Case& c : {Case{"inline", false}, Case{"on the heap", true}}) {
    SCOPED_TRACE(c.name);
    auto alive = std::make_shared<int>(0);
    int runs = 0;
    {
      InlineTask first;
      if (c.large) {
        std::array<char, 200> padding{};
        padding[0] = 'x';
        first = InlineTask([alive, &runs, padding] { runs += padding[0] == 'x' ? 1 : 100; });
      } else {
        first = InlineTask([alive, &runs] { ++runs; });
      }
      EXPECT_EQ(alive.use_count(), 2);
      InlineTask moved(std::move(first));
      EXPECT_FALSE(static_cast<bool>(first));
      InlineTask assigned;
      assigned = std::move(moved);
      EXPECT_EQ(alive.use_count(), 2) << "moves neither copy nor lose the closure";
      assigned();
      EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(alive.use_count(), 1) << "the closure went with its last task";
  }
}

TEST(MainThreadQueue, RunsTasksInOrderAndOnlyThosePostedBeforeTheDrain) {
  MainThreadQueue queue;
  std::string order;
  queue.Post([&] { order += 'a'; });
  queue.Post([&, text = std::string(40, 'b')] {
    order += text.substr(0, 1);
    queue.Post([&] { order += 'c'; });  // waits for the next drain
  });
  queue.Drain();
  EXPECT_EQ(order, "ab");
  queue.Drain();
  EXPECT_EQ(order, "abc");
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace fw
