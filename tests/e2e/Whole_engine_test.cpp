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
  // The stand-in pointer is a light square with its tip at the mouse.
  const SDL_Color light{0xf8, 0xf8, 0xf8, 0xff};
  EXPECT_EQ(at_left.at(610, 410), light);
  EXPECT_NE(at_right.at(610, 410), light);
  EXPECT_EQ(at_right.at(1310, 710), light);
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
