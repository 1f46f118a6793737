/*
 * Checks Clock against a time source moved by hand, then against the real steady clock, and after
 * that the helpers for frame numbers and sleeping. A Clock holds a start and a latest reading in
 * whole milliseconds; time() gives the difference in seconds and changes with a new reading, not
 * by itself. The sleep tests at the end replace the system call with functions that record each
 * request in a shared list.
 */
#include "support/manual_time.hpp"

#include <Tavlin/Utils/clock.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <vector>

using namespace Tavlin;

namespace
{

// Each test gets a new fixture and so its own time. The source reference is bound through manual,
// so manual must stay declared first.
struct Manual_clock : testing::Test
{
  Tavlin::Test::Manual_time manual;
  Tavlin::Test::Manual_time_source& source = *manual.source;
};

} // namespace

TEST_F(Manual_clock, starts_at_zero_and_counts_whole_milliseconds)
{
  source.advance_ms(0.7); // the start reading truncates this away
  Clock clock;
  EXPECT_EQ(clock.time(), 0);
  EXPECT_EQ(clock.get(), 123456789.);
  source.advance_ms(1250.9);
  EXPECT_EQ(clock.time(), 0);
  // Readings are cut to whole milliseconds, not the difference: 0.7 + 1250.9 = 1251.6 reads as
  // 1251, where 1250.9 alone would give 1250.
  EXPECT_EQ(clock.update(false), 1.251);
  EXPECT_EQ(clock.time(), 1.251);
}

TEST_F(Manual_clock, set_moves_the_start_from_the_latest_reading)
{
  Clock clock;
  source.advance_ms(400);
  clock.update(false);
  source.advance_ms(30);
  // The 10 seconds belong to the reading at 400 ms, not to the moment of the call, so the 30 ms
  // already passed show up in the next update.
  clock.set(10);
  EXPECT_EQ(clock.time(), 0.4); // unchanged until the next reading
  EXPECT_EQ(clock.update(false), 10.03);

  struct Case
  {
    double seconds;
    double read_back;
  };
  // 1000 × seconds rounds to whole milliseconds, halves away from zero.
  for (const Case& c : {Case{2.0005, 2.001}, Case{2.0004, 2.0}, Case{-0.0015, -0.002}})
  {
    clock.set(c.seconds);
    EXPECT_EQ(clock.update(false), c.read_back) << c.seconds;
  }
}

TEST_F(Manual_clock, frames_per_second_is_zero_until_sixty_frames_are_counted)
{
  Clock clock;
  EXPECT_EQ(clock.fps(), 0);
  for (int frame = 1; frame <= 59; ++frame)
  {
    source.advance_ms(20);
    clock.update(true);
  }
  EXPECT_EQ(clock.fps(), 0);
  source.advance_ms(20);
  clock.update(true);
  // Sixty frames of 20 ms take 1200 ms, and 60 / 1.2 = 50.
  EXPECT_EQ(clock.fps(), 50);

  // Readings that count no frame leave the count where it is.
  for (int frame = 1; frame <= 59; ++frame)
  {
    source.advance_ms(10);
    // Only the even passes count a frame, 29 in all, so the next sixty are not complete and the
    // old rate stays.
    clock.update(frame % 2 == 0);
  }
  EXPECT_EQ(clock.fps(), 50);
}

TEST_F(Manual_clock, sleeps_whole_milliseconds_and_keeps_the_latest_reading)
{
  Clock clock;
  source.advance_ms(5);
  clock.update(false);
  struct Case
  {
    double seconds;
    std::vector<std::int64_t> sleeps;
  };
  // Parts of a millisecond are dropped: 0.0166 s sleeps 16 ms. What comes to zero or less makes no
  // request at all.
  for (const Case& c : {Case{0.0004, {}}, Case{0.0166, {16000000}}, Case{0, {}}, Case{-1, {}},
                        Case{1.5, {1500000000}}})
  {
    source.sleeps.clear();
    clock.sleep(c.seconds);
    EXPECT_EQ(source.sleeps, c.sleeps) << c.seconds;
  }
  // Sleeping moves the manual time and takes a new reading without a call to update: 5 + 16 + 1500
  // = 1521 ms.
  EXPECT_EQ(clock.time(), 1.521);
  source.advance_ms(2);
  EXPECT_EQ(clock.update(false), 1.523);
  // The sleeps fell inside this one frame.
  EXPECT_EQ(clock.get(), 123456789. + 1523);
}

TEST(Clock, reads_the_steady_clock_in_milliseconds_by_default)
{
  using namespace std::chrono;
  // Cut to milliseconds just as the clock does, or a reading in the same millisecond could seem to
  // lie before this one.
  double before = double(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  Clock clock;
  double reading = clock.get();
  double after = double(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  EXPECT_LE(before, reading);
  EXPECT_LE(reading, after);
  EXPECT_GE(clock.update(false), 0);
}

TEST(Clock, frame_ticks)
{
  struct Case
  {
    double seconds;
    std::uint64_t id;
    double start;
  };
  // There are twelve frames to a second, rounded down: 0.26 * 12 = 3.12 is frame 3, which starts
  // at 3 / 12 = 0.25. Negative times give frame 0.
  for (const Case& c : {Case{1.0, 12, 1.0}, Case{0.0833, 0, 0}, Case{0.25, 3, 0.25},
                        Case{0.26, 3, 0.25}, Case{0, 0, 0}, Case{-0.5, 0, 0}})
  {
    EXPECT_EQ(frame_id(c.seconds), c.id) << c.seconds;
    EXPECT_EQ(frame_time(c.seconds), c.start) << c.seconds;
  }
}

namespace
{

std::vector<timespec> requests;
// Fails on the first two calls as a signal would, leaving half of the nanoseconds and no seconds,
// and succeeds on the third.
int interrupted_twice(const timespec* request, timespec* remaining)
{
  requests.push_back(*request);
  if (requests.size() > 2)
    return 0;
  *remaining = {0, request->tv_nsec / 2};
  errno = EINTR;
  return -1;
}

int failing(const timespec* request, timespec*)
{
  requests.push_back(*request);
  errno = EINVAL;
  return -1;
}

} // namespace

TEST(Clock, interrupted_sleep_goes_on_for_the_rest)
{
  requests.clear();
  sleep_nanoseconds(1016000000, interrupted_twice);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].tv_sec, 1);
  EXPECT_EQ(requests[0].tv_nsec, 16000000);
  EXPECT_EQ(requests[1].tv_sec, 0);
  EXPECT_EQ(requests[1].tv_nsec, 8000000);
  EXPECT_EQ(requests[2].tv_nsec, 4000000);

  requests.clear();
  // An error other than EINTR ends the sleep after one request; trying again would loop forever
  // here, as this function never succeeds.
  sleep_nanoseconds(1000, failing);
  EXPECT_EQ(requests.size(), 1u);
}
