#include <Tavlin/System/Time.hpp>

#include "support/frame_harness.hpp"

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Store_access.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Tavlin::Status;
using Tavlin::Test::Frame_harness;
namespace System = Tavlin::System;
namespace Component = Tavlin::Component;

namespace
{

// The time system alone in the frame, its store read between frames.
struct Time_frames
{
  double value(Tavlin::Fast_access_component slot)
  {
    return h.content().value<Component::Simple<double>>(slot);
  }
  double clock() { return value(Tavlin::CLOCK_TIME); }
  double discounted() { return value(Tavlin::CLOCK_DISCOUNTED_TIME); }
  double played() { return value(Tavlin::CLOCK_SAVED_TIME) + clock() - discounted(); }
  Component::Status& status() { return *h.content().get<Component::Status>(Tavlin::GAME_STATUS); }
  void emit(const char* entity, const char* component) { h.content().emit(entity, component); }
  void remove(const char* entity, const char* component) { h.content().remove(entity, component); }
  bool has(const char* entity, const char* component)
  {
    return h.content().request<Component::Base>(entity, component) != nullptr;
  }

  // Frames that record how many sleeps each of them asked the clock for.
  void paced_frames(int count, double period)
  {
    for (int i = 0; i < count; ++i)
    {
      const std::size_t before = h.time().sleeps.size();
      h.frame(period);
      slept.push_back(h.time().sleeps.size() - before);
    }
  }
  // The first room has loaded: the pacer starts measuring.
  void start(double period)
  {
    paced_frames(1, period);
    emit("Game", "new_room_loaded");
  }
  // The frame from which every frame sleeps once; the count of frames when
  // none does.
  std::size_t first_paced() const
  {
    auto last_unpaced = std::find(slept.rbegin(), slept.rend(), 0u);
    return std::size_t(slept.rend() - last_unpaced);
  }
  bool pads_within_a_period()
  {
    return std::all_of(h.time().sleeps.begin(), h.time().sleeps.end(),
                       [](std::int64_t ns) { return ns > 0 && ns <= 16666667; });
  }

  Frame_harness h;
  System::Time& time = h.add<System::Time>();
  std::vector<std::size_t> slept;
};

class Time_system : public testing::Test, public Time_frames
{
};

TEST_F(Time_system, fast_forward_doubles_the_game_time_but_not_the_played_time)
{
  h.frame(1);
  emit("Time", "speedup");
  h.frames(11, 1); // clock 12, fast-forward since 2
  EXPECT_EQ(clock(), 22);
  remove("Time", "speedup");
  h.frame(1); // released at 13: the game time is 24, 11 s of it extra
  EXPECT_EQ(clock(), 24);
  EXPECT_EQ(discounted(), 11);
  EXPECT_FALSE(has("Time", "begin_speedup"));
  h.frame(1);
  EXPECT_EQ(clock(), 25); // the clock goes on from the doubled time
  EXPECT_EQ(played(), 14);
}

TEST_F(Time_system, fast_forward_in_a_cutscene_is_dropped)
{
  status().push(Status::cutscene);
  emit("Time", "speedup");
  h.frames(3, 1);
  EXPECT_EQ(clock(), 3);
  EXPECT_FALSE(has("Time", "speedup"));
  EXPECT_FALSE(has("Time", "begin_speedup"));
}

TEST_F(Time_system, pause_freezes_the_game_time_and_resumes_where_it_began)
{
  h.frame(1);
  status().push(Status::pause);
  h.frames(5, 1);
  EXPECT_EQ(clock(), 1);
  status().pop();
  h.frame(1);
  EXPECT_EQ(clock(), 2); // the pause began at 2
  h.frame(1);
  EXPECT_EQ(clock(), 3);
  EXPECT_EQ(played(), 3);
}

// Holding fast-forward while the window loses the focus: the game time never
// falls back and the played time is the time played, fast-forward or not.
TEST_F(Time_system, pause_during_fast_forward_ends_the_fast_forward_first)
{
  h.frame(1);
  emit("Time", "speedup");
  h.frames(3, 1);
  status().push(Status::pause);
  h.frames(5, 1);
  EXPECT_FALSE(has("Time", "begin_speedup"));
  status().pop();
  std::vector<double> times;
  for (int i = 0; i < 3; ++i)
  {
    h.frame(1);
    times.push_back(clock());
  }
  remove("Time", "speedup");
  h.frames(2, 1);
  times.push_back(clock());
  EXPECT_EQ(times, (std::vector<double>{8, 9, 11, 14}));
  // 14 s went by, 5 of them paused.
  EXPECT_EQ(played(), 9);
}

TEST_F(Time_system, menu_and_loading_time_is_not_played_time)
{
  struct Case
  {
    const char* name;
    void (*open)(Time_frames&);
    void (*close)(Time_frames&);
  };
  const Case cases[] = {
    {"menu", [](Time_frames& t) { t.status().push(Status::in_menu); },
     [](Time_frames& t) { t.status().pop(); }},
    {"room load",
     [](Time_frames& t) {
       t.h.content().set<Component::Simple<std::string>>("Game", "new_room", "hall");
     },
     [](Time_frames& t) { t.remove("Game", "new_room"); }},
  };
  for (const Case& c : cases)
  {
    const double before = discounted();
    h.frame(1);
    c.open(*this);
    h.frames(10, 1); // the interval opens at its first frame
    c.close(*this);
    h.frame(1);
    EXPECT_EQ(discounted() - before, 10) << c.name;
    EXPECT_FALSE(has("Time", "in_menu_start")) << c.name;
  }
}

// The world's time is the game time less the time under menus: the pause
// holds both, fast-forward doubles both, a room load counts.
TEST_F(Time_system, the_world_time_stands_still_under_a_menu)
{
  std::vector<double> world;
  const auto frames = [&](int count) {
    h.frames(count, 1);
    world.push_back(value(Tavlin::CLOCK_WORLD_TIME));
  };
  frames(1);
  status().push(Status::in_menu);
  frames(5);
  status().pop();
  frames(1);
  status().push(Status::pause);
  frames(3);
  status().pop();
  frames(1);
  emit("Time", "speedup");
  frames(2);
  remove("Time", "speedup");
  frames(1);
  h.content().set<Component::Simple<std::string>>("Game", "new_room", "hall");
  frames(2);
  EXPECT_EQ(world, (std::vector<double>{1, 1, 2, 2, 3, 6, 8, 10}));
  EXPECT_EQ(clock(), 15);
}

TEST_F(Time_system, save_in_a_menu_closes_the_interval_up_to_the_request)
{
  h.frame(1);
  status().push(Status::in_menu);
  h.frames(4, 1); // in the menu since 2
  emit("Game", "save");
  h.frame(1);
  EXPECT_EQ(discounted(), 4);
  EXPECT_EQ(played(), 2);
  remove("Game", "save");
  h.frame(1); // the menu goes on: a new interval opens
  EXPECT_TRUE(has("Time", "in_menu_start"));
}

// What a save written under a menu reads, the autosave of Quit as much as a
// slot chosen from the Save menu: the menu's time so far is not played.
TEST_F(Time_system, the_played_time_stands_still_under_an_open_menu)
{
  h.frames(3, 1);
  status().push(Status::in_menu);
  h.frame(1); // the interval opens at its first frame
  const double before = Tavlin::played_time(h.content());
  h.frames(60, 1);
  EXPECT_EQ(Tavlin::played_time(h.content()), before);
  status().pop();
  h.frames(2, 1); // the first closes the interval
  EXPECT_EQ(Tavlin::played_time(h.content()), before + 1);
}

TEST_F(Time_system, reset_starts_the_played_time_again)
{
  h.content().get<Component::Simple<double>>(Tavlin::CLOCK_SAVED_TIME)->set(100);
  h.frames(3, 1);
  emit("Game", "reset");
  h.frame(1);
  EXPECT_EQ(played(), 0);
  EXPECT_EQ(value(Tavlin::CLOCK_SAVED_TIME), 0);
}

TEST_F(Time_system, sixty_hertz_is_never_stretched)
{
  start(1.0 / 60);
  paced_frames(600, 1.0 / 60);
  EXPECT_TRUE(h.time().sleeps.empty());
}

TEST_F(Time_system, fast_display_stretches_every_frame_from_the_deciding_one)
{
  start(1.0 / 144);
  paced_frames(900, 1.0 / 144);
  // 5 s of frames of 6 or 7 ms are measured first.
  const std::size_t first = first_paced();
  EXPECT_GT(first, 720u);
  EXPECT_LT(first, 780u);
  EXPECT_EQ(std::count(slept.begin(), slept.end(), 1u), std::ptrdiff_t(slept.size() - first));
  EXPECT_TRUE(pads_within_a_period());
  // A stretched frame lasts 1/60 s within a millisecond.
  const double before = clock();
  h.frame(1.0 / 144);
  EXPECT_NEAR(clock() - before, 1.0 / 60, 0.001);
}

TEST_F(Time_system, loading_steps_never_sleep)
{
  start(1.0 / 144);
  paced_frames(900, 1.0 / 144);
  const std::size_t sleeps = h.time().sleeps.size();
  for (int i = 0; i < 5; ++i)
  {
    h.time().advance_ms(0.5);
    time.set_loading();
    time.run();
  }
  EXPECT_EQ(h.time().sleeps.size(), sleeps);
  h.frame(1.0 / 144);
  EXPECT_EQ(h.time().sleeps.size(), sleeps + 1);
}

// Setting the clock back (end of a pause) or forward (end of a fast-forward)
// is no frame: the pacer neither measures it nor pads it.
TEST(Time_pacer, pause_and_fast_forward_leave_the_measurement_and_the_pads_alone)
{
  struct Case
  {
    const char* name;
    double period;
    bool paced;
    void (*interrupt)(Time_frames&, double period);
  };
  auto pause = [](Time_frames& t, double period) {
    t.status().push(Status::pause);
    t.paced_frames(int(2 / period), period);
    t.status().pop();
  };
  auto fast_forward = [](Time_frames& t, double period) {
    t.emit("Time", "speedup");
    t.paced_frames(int(2 / period), period);
    t.remove("Time", "speedup");
  };
  const Case cases[] = {
    {"pause at 60 Hz", 1.0 / 60, false, pause},
    {"pause at 144 Hz", 1.0 / 144, true, pause},
    {"fast-forward at 144 Hz", 1.0 / 144, true, fast_forward},
  };
  for (const Case& c : cases)
  {
    Time_frames t;
    t.start(c.period);
    t.paced_frames(int(1 / c.period), c.period);
    c.interrupt(t, c.period); // while measuring
    t.paced_frames(int(5 / c.period), c.period);
    const std::size_t first = t.first_paced();
    c.interrupt(t, c.period); // once decided
    t.paced_frames(60, c.period);
    EXPECT_EQ(!t.h.time().sleeps.empty(), c.paced) << c.name;
    EXPECT_TRUE(t.pads_within_a_period()) << c.name;
    if (c.paced) // decided after 5 s of frames, interrupted or not
    {
      const std::size_t measured = std::size_t(5 / c.period);
      EXPECT_GT(first, measured) << c.name;
      EXPECT_LT(first, measured + 60) << c.name;
    }
  }
}

} // namespace
