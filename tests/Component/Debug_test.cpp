/*
 * Checks the load measurement, the played time and the text of the debug overlay. Overlay holds a
 * store, a clock on a manual time source and the debug object that reads both, so time passes only
 * where a test advances it. A loop is measured between start_loop and end_loop, and the load is
 * worked out over a window of such loops against the frame rate of the clock.
 */
#include "support/fatal.hpp"
#include "support/image_core.hpp"
#include "support/manual_time.hpp"

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Debug.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Content.hpp>
#include <Tavlin/Utils/clock.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace C = Tavlin::Component;
using Tavlin::Clock;
using Tavlin::Content;

namespace
{
// The store as the time system leaves it, with a clock that moves only when
// the test says so.
struct Overlay
{
  Overlay()
  {
    // These four entries are the ones counted as 4 components in the text expected below.
    content.set<C::Simple<double>>(Tavlin::CLOCK_TIME, "Clock", "time", 0.0);
    content.set<C::Simple<double>>(Tavlin::CLOCK_SAVED_TIME, "Clock", "saved_time", 0.0);
    content.set<C::Simple<double>>(Tavlin::CLOCK_DISCOUNTED_TIME, "Clock", "discounted_time", 0.0);
    content.set<C::Status>(Tavlin::GAME_STATUS, "Game", "status");
  }

  // Counts one window of 60 frames lasting one second: 60 frames per second.
  void run_frames_at_60_fps(double loop_ms)
  {
    for (int frame = 0; frame < C::Debug::window; ++frame)
    {
      debug.start_loop();
      time->advance_ms(loop_ms);
      debug.end_loop();
      // Frames last 17, 17 and 16 ms in turn, so three take 50 ms and sixty take exactly 1000 ms.
      // The loop time has already passed and is taken off, so loop_ms must not exceed 16 or time
      // would run backwards.
      time->advance_ms((frame % 3 == 2 ? 16 : 17) - loop_ms);
      clock.update(true);
    }
  }

  void loops(int count, double loop_ms)
  {
    // The clock is not updated here, so the frame rate measured earlier stays in force.
    for (int loop = 0; loop < count; ++loop)
    {
      debug.start_loop();
      time->advance_ms(loop_ms);
      debug.end_loop();
    }
  }

  // Members are initialised in the order written, so the time source must come before the clock,
  // and the store and clock before the debug object.
  std::shared_ptr<Tavlin::Test::Manual_time_source> time =
    std::make_shared<Tavlin::Test::Manual_time_source>();
  Clock clock{time};
  Content content;
  C::Debug debug{"Game", "debug", content, clock};
};
} // namespace

TEST(Debug, load_is_set_once_per_window_of_sixty_loops)
{
  Overlay overlay;
  EXPECT_FALSE(overlay.debug.value());
  overlay.run_frames_at_60_fps(4);
  ASSERT_DOUBLE_EQ(overlay.clock.fps(), 60);
  EXPECT_DOUBLE_EQ(overlay.debug.cpu(), 0); // measured before the clock knew its rate

  overlay.loops(59, 4);
  EXPECT_DOUBLE_EQ(overlay.debug.cpu(), 0);
  overlay.loops(1, 4);
  // A loop of 4 ms at 60 frames per second gives 4 * 60 / 1000 = 0.24.
  EXPECT_NEAR(overlay.debug.cpu(), 0.24, 1e-12);
  EXPECT_NE(overlay.debug.debug_str().find("\nCPU = 24%\n"), std::string::npos);

  // Loops as long as the frame period or longer: fully loaded.
  overlay.loops(60, 17);
  // Loops of 17 ms would give 1.02 and loops of 40 ms 2.4, so the load is capped at 1.
  EXPECT_DOUBLE_EQ(overlay.debug.cpu(), 1);
  overlay.loops(60, 40);
  EXPECT_DOUBLE_EQ(overlay.debug.cpu(), 1);
}

TEST(Debug, played_time_as_hours_minutes_seconds)
{
  struct Case
  {
    double saved;
    double discounted;
    std::string text;
  };
  // Fractions of a second are dropped and hours run on past 24 and past two digits. In the last
  // case 100 - 40.5 leaves 59.5, shown as 59.
  for (const Case& c : std::vector<Case>{{0, 0, "00:00:00"},
                                         {3725.9, 0, "01:02:05"},
                                         {36000, 0, "10:00:00"},
                                         {360000 + 61, 0, "100:01:01"},
                                         {100, 40.5, "00:00:59"}})
  {
    Overlay overlay;
    overlay.content.get<C::Simple<double>>(Tavlin::CLOCK_SAVED_TIME)->set(c.saved);
    overlay.content.get<C::Simple<double>>(Tavlin::CLOCK_DISCOUNTED_TIME)->set(c.discounted);
    EXPECT_EQ(overlay.debug.in_game_time(), c.text) << c.saved;
  }

  Overlay overlay;
  // The stored times stay 0 here, so the two seconds can only come from the clock itself.
  overlay.time->advance_ms(2500);
  overlay.clock.update(false);
  EXPECT_EQ(overlay.debug.in_game_time(), "00:00:02");
}

TEST(Debug, overlay_text_with_and_without_a_player)
{
  Overlay overlay;
  // This stored time is printed but does not count towards the in game time, which stays at
  // exactly one hour.
  overlay.content.get<C::Simple<double>>(Tavlin::CLOCK_TIME)->set(12.5);
  overlay.content.get<C::Simple<double>>(Tavlin::CLOCK_SAVED_TIME)->set(3600);
  const std::string common = "[Debug info]\n"
                             "Clock time = 12.500000\n"
                             "Saved time = 3600.000000\n"
                             "Discounted time = 0.000000\n"
                             "In game time = 01:00:00\n"
                             "FPS = 0Hz\n"
                             "CPU = 0%\n"
                             "Status(Game:status) =  locked idle\n\n";
  EXPECT_EQ(overlay.debug.debug_str(), common + "4 components in memory\n");

  overlay.content.set<C::Simple<std::string>>("Player", "name", "hero");
  // A player name alone raises the count but adds no player lines.
  EXPECT_EQ(overlay.debug.debug_str(), common + "5 components in memory\n");

  auto body = overlay.content.set<C::Image>("hero_body", "image", Tavlin::Test::image_core(4, 4),
                                            0, Tavlin::Collision_type::BOX);
  body->rescale(1620);
  // Once the body has an image its position is required, and a missing one is fatal instead of
  // being left out of the text.
  EXPECT_FATAL(overlay.debug.debug_str(), "Cannot find hero_body:position");

  overlay.content.set<C::Absolute_position>("hero_body", "position", Tavlin::Point(10, 20.5),
                                            false);
  EXPECT_EQ(overlay.debug.debug_str(), common + "7 components in memory\n"
                                                "Player position = [10.000000, 20.500000, 1620]\n"
                                                "Player scale = 0.500000\n");

  // A character's body selects a sheet that carries a key of its own.
  auto sheet = std::make_shared<C::Image>("hero", "idle_image", Tavlin::Test::image_core(4, 4),
                                          1620, Tavlin::Collision_type::BOX);
  sheet->set_scale(0.5);
  // The variable replaces the image under the same key and the sheet itself is not stored, so the
  // count stays at 7. The position is still found under hero_body, although the sheet belongs to
  // hero.
  overlay.content.set<C::Variable>("hero_body", "image", sheet);
  EXPECT_EQ(overlay.debug.debug_str(), common + "7 components in memory\n"
                                                "Player position = [10.000000, 20.500000, 1620]\n"
                                                "Player scale = 0.500000\n");
}
