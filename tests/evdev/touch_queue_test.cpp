// Samples and keys read ahead of their delivery: a press and its release in
// one pass both come, in order; a full queue gives up moves, never half a tap.
#include "device/touch_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Everything queued, "p x y" each, "; " between.
std::string Drain(CTouchQueue& queue) {
  std::string out;
  InputEvent s;
  while (queue.Pop(s)) {
    if (!out.empty()) out += "; ";
    out += std::to_string(s.pressure) + " " + std::to_string(s.x) + " " + std::to_string(s.y);
  }
  return out;
}

TEST(TouchQueueTest, PressAndReleaseOfOnePassComeInOrder) {
  CTouchQueue queue;
  queue.Push({10, 20, 255});
  queue.Push({12, 20, 255});
  queue.Push({12, 20, 0});
  InputEvent s{0, 0, 0};
  ASSERT_TRUE(queue.Pop(s));
  EXPECT_EQ(255, s.pressure);
  EXPECT_EQ(10, s.x);
  queue.Push({50, 60, 255});  // the next pass reads another press
  EXPECT_EQ("255 12 20; 0 12 20; 255 50 60", Drain(queue));
  EXPECT_FALSE(queue.Pop(s));
}

TEST(TouchQueueTest, FullQueueGivesUpMoves) {
  CTouchQueue queue;
  queue.Push({0, 0, 255});
  for (int32_t x = 1; x < 40; ++x) queue.Push({x, 0, 255});
  EXPECT_EQ(kTouchQueueLength, queue.Size());
  queue.Push({40, 0, 0});
  queue.Push({50, 5, 255});
  queue.Push({50, 5, 0});
  // The press, the first moves, the release, and the later tap whole: each
  // newcomer took the place of the newest move.
  std::string want = "255 0 0";
  for (int32_t x = 1; x <= 12; ++x) want += "; 255 " + std::to_string(x) + " 0";
  want += "; 0 40 0; 255 50 5; 0 50 5";
  EXPECT_EQ(want, Drain(queue));
}

TEST(TouchQueueTest, TapsWithNoRoomGoWhole) {
  CTouchQueue queue;
  for (size_t i = 0; i < kTouchQueueLength / 2; ++i) {
    queue.Push({static_cast<int32_t>(i), 0, 255});
    queue.Push({static_cast<int32_t>(i), 0, 0});
  }
  // No move to give way: this tap and its moves are dropped entirely.
  queue.Push({100, 0, 255});
  queue.Push({101, 0, 255});
  queue.Push({101, 0, 0});
  EXPECT_EQ(kTouchQueueLength, queue.Size());
  // A release with no room takes its queued press with it.
  InputEvent s;
  ASSERT_TRUE(queue.Pop(s));
  queue.Push({200, 0, 255});
  queue.Push({201, 0, 255});  // a move with no room: dropped
  queue.Push({202, 0, 0});
  std::string want = "0 0 0";
  for (int32_t i = 1; i < static_cast<int32_t>(kTouchQueueLength / 2); ++i)
    want += "; 255 " + std::to_string(i) + " 0; 0 " + std::to_string(i) + " 0";
  EXPECT_EQ(want, Drain(queue));
  // Later taps come again.
  queue.Push({300, 0, 255});
  queue.Push({300, 0, 0});
  EXPECT_EQ("255 300 0; 0 300 0", Drain(queue));
}

TEST(KeyQueueTest, KeysInOrderAndBounded) {
  CKeyQueue queue;
  for (int32_t i = 0; i < static_cast<int32_t>(kKeyQueueLength) + 3; ++i) queue.Push(i % 10 + 1);
  int32_t key = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(kKeyQueueLength); ++i) {
    ASSERT_TRUE(queue.Pop(key));
    EXPECT_EQ(i % 10 + 1, key);
  }
  EXPECT_FALSE(queue.Pop(key));
}

}  // namespace
