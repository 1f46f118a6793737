#include "support/frame_harness.hpp"

#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

using namespace Tavlin;
using Tavlin::Test::Frame_harness;
using Tavlin::Test::Screen;
using Tavlin::Test::Whole_engine;
using Text = Component::Simple<std::string>;

namespace
{

std::string current_room(Frame_harness& h)
{
  return h.content().value<Text>("Game", "current_room", "");
}

bool idle(Frame_harness& h)
{
  return h.content().get<Component::Status>(GAME_STATUS)->is(Status::idle);
}

// A new game until its first room is entered and the player has control,
// once any opening scene has played.
void enter_first_room(Frame_harness& h, const std::string& room)
{
  ASSERT_TRUE(h.wait_until([&] { return current_room(h) == room && idle(h); }, 60 * 60))
    << "room '" << current_room(h) << "'";
}

} // namespace

TEST(Whole_engine, a_new_game_enters_its_first_room_and_the_window_closes_it)
{
  struct Case
  {
    std::string folder;
    std::string room;
  };
  for (const auto& [folder, room] :
       {Case{Frame_harness::fixture_folder("engine_game"), "hall"},
        Case{Frame_harness::sample_game().path, "yard"}})
  {
    Frame_harness h(Whole_engine{folder, 1});
    EXPECT_TRUE(h.content().signal("Game", "just_launched"));
    enter_first_room(h, room);
    EXPECT_TRUE(h.running());
    h.close_window();
    EXPECT_FALSE(h.running()) << folder;
  }
}

TEST(Whole_engine, the_sample_game_draws_the_pointer_where_the_mouse_is)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  enter_first_room(h, "yard");
  h.move_mouse(600, 400);
  h.frames(2);
  const Screen at_left = h.screenshot("sample_first_room");
  h.move_mouse(1300, 700);
  h.frames(2);
  const Screen at_right = h.screenshot();
  // The pointer is a small light arrow with its tip at the mouse
  // (art/interface/cursor.svg): its fill shows just below and right of it.
  auto pointer_at = [](const Screen& screen, double x, double y) {
    const SDL_Color light{0xfb, 0xf1, 0xdc, 0xff};
    for (double dy = 0; dy < 20; dy += 1)
      for (double dx = 0; dx < 20; dx += 1)
        if (screen.at(x + dx, y + dy) == light)
          return true;
    return false;
  };
  EXPECT_TRUE(pointer_at(at_left, 600, 400));
  EXPECT_FALSE(pointer_at(at_right, 600, 400));
  EXPECT_TRUE(pointer_at(at_right, 1300, 700));
}

TEST(Whole_engine, fixed_time_and_random_sources_give_the_same_pixels)
{
  auto run = [](unsigned int seed) {
    Frame_harness h(Whole_engine{Frame_harness::sample_game().path, seed});
    enter_first_room(h, "yard");
    h.click(900, 500);
    h.press_key(SDLK_TAB);
    h.frames(30);
    return h.screenshot();
  };
  const Screen first = run(5);
  EXPECT_TRUE(first == run(5));
}
