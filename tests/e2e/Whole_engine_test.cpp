#include "e2e/player.hpp"
#include "support/audio_recording.hpp"
#include "support/frame_harness.hpp"
#include "support/per_user_files.hpp"

#include "Third_party/SDL_fixture.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Image.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>
#include <Tavlin/Third_party/SDL_file.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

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
  ASSERT_NO_FATAL_FAILURE(enter_first_room(h, "yard"));
  h.move_mouse(600, 400);
  h.frames(2);
  const Screen at_left = h.screenshot("sample_first_room");
  // Open paving, clear of the lamp post (over a thing the pointer changes).
  h.move_mouse(1200, 800);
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
  EXPECT_TRUE(pointer_at(at_right, 1200, 800));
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

// The sample game on the machines players have: one without a sound device,
// and rooms of different widths entered one after another.

namespace
{

// Saves as the game's own save step does, and returns the save's text.
std::string save(Frame_harness& h)
{
  h.content().set<Text>("Test", "console_action", "save");
  h.frames(2);
  std::ifstream file(Third_party::SDL_file::pref_path() + "save_auto.yaml");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Where the save says the music stood, in seconds; -1 when it says nothing.
double music_position(const std::string& save, const std::string& music)
{
  std::smatch found;
  const std::regex entry("\\{ id: \"" + music + "\", value: ([0-9.]+) \\}");
  return std::regex_search(save, found, entry) ? std::stod(found[1]) : -1;
}

// Frames until a room other than the one left has been loaded and drawn:
// the screen then shows the first frame of the new room.
void enter(Frame_harness& h, const std::string& room)
{
  ASSERT_TRUE(h.wait_until(
    [&] { return current_room(h) == room && !h.content().request<Component::Base>("Game", "new_room"); },
    60 * 20))
    << "room '" << current_room(h) << "'";
}

// The screen columns, one every 16 logical pixels, in which nothing of the
// room is drawn: the frame's black from top to bottom.
std::vector<int> black_columns(const Screen& screen)
{
  std::vector<int> black;
  for (int x = 8; x < 1920; x += 16)
  {
    bool all_black = true;
    for (int y = 20; y < 1080 && all_black; y += 40)
    {
      const SDL_Color c = screen.at(x, y);
      all_black = c.r == 0 && c.g == 0 && c.b == 0;
    }
    if (all_black)
      black.push_back(x);
  }
  return black;
}

// Where the player stands on the screen, horizontally.
double player_on_screen(Frame_harness& h)
{
  const Content& c = h.content();
  const std::string player = c.value<Text>("Player", "name");
  return c.value<Component::Position>(player + "_body", "position").x()
         - c.value<Component::Position>(CAMERA_POSITION).x();
}

void expect_whole_view(Frame_harness& h, const std::string& name)
{
  const Screen first = h.screenshot(name);
  EXPECT_EQ(black_columns(first), std::vector<int>{}) << name;
  const double x = player_on_screen(h);
  EXPECT_GT(x, 0) << name;
  EXPECT_LT(x, 1920) << name;
  const double camera = h.content().value<Component::Position>(CAMERA_POSITION).x();
  const double room = h.content().get<Component::Image>("background", "image")->width();
  EXPECT_GE(camera, 0) << name;
  EXPECT_LE(camera, std::max(0.0, room - 1920)) << name;
}

} // namespace

TEST(Whole_engine, a_room_is_entered_with_a_view_of_its_own)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  ASSERT_NO_FATAL_FAILURE(enter_first_room(h, "yard"));
  // Through the workshop door at the far right of the wide yard, which the
  // view has followed.
  auto mouse = Tavlin::Test::make_mouse_player(h);
  mouse->act("workshop_door", "goto");
  ASSERT_NO_FATAL_FAILURE(enter(h, "workshop"));
  expect_whole_view(h, "first_frame_of_the_workshop");

  // Back into the yard at its far right, by an arrival that leaves the view
  // to the engine.
  h.content().set<Component::Action>("Arrival", "action")->add("move", {"mara", "2700", "930", "true"});
  h.content().set<Text>("Test", "console_action", "load yard Arrival");
  ASSERT_NO_FATAL_FAILURE(enter(h, "yard"));
  expect_whole_view(h, "first_frame_of_the_yard_at_its_far_right");
  // Centred on the player as far as the yard goes.
  EXPECT_EQ(h.content().value<Component::Position>(CAMERA_POSITION).x(), 2880 - 1920);
}

TEST(Whole_engine, without_a_sound_device_the_sample_game_plays_on_silently)
{
  Tavlin::Test::Audio_recording restores_the_driver;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "Tavlin: no sound device (Audio target 'no-such-driver' not available); playing without sound\n");

  ASSERT_NO_FATAL_FAILURE(enter_first_room(h, "yard"));
  const std::string first = save(h);
  EXPECT_NE(first.find("music: \"yard_theme\""), std::string::npos) << first;
  const double at_first = music_position(first, "yard_theme");
  EXPECT_GT(at_first, 0.0) << first;

  // The silent mixer goes on mixing: the music moves on as time passes.
  EXPECT_TRUE(h.wait_until([&] { return music_position(save(h), "yard_theme") > at_first; }, 600));
  EXPECT_TRUE(h.running());
}

// A save made before its game changed may name what its room no longer
// shows: a thing it played, a character's pose, a source of its music, a
// thing it hid. The start passes each over (telling it with the file where
// a step would have ended the game), and the rest of the save is loaded:
// never a fatal error.
TEST(Whole_engine, a_save_naming_what_its_room_no_longer_shows_loads_without_it)
{
  const Tavlin::Test::Per_user_folder per_user;
  const Whole_engine engine{Frame_harness::sample_game().path, 1, per_user.path};
  std::string saved;
  std::string file;
  {
    Frame_harness h(engine);
    ASSERT_NO_FATAL_FAILURE(enter_first_room(h, "yard"));
    saved = save(h);
    file = Third_party::SDL_file::pref_path() + "save_auto.yaml";
  }
  std::smatch time;
  ASSERT_TRUE(std::regex_search(saved, time, std::regex("\ntime: ([0-9.]+)\n"))) << saved;
  // The line of the save that a case changes, and the change.
  struct Case
  {
    const char* what;
    std::string line;
    std::string changed;
    std::string told;
  };
  for (const Case& c : {
         Case{"a thing played that the room lacks", "active_animations:", "active_animations:\n  - \"sparks\"",
              "play: sparks is no sound of the game"},
         Case{"a pose that the character lacks", "characters:",
              "characters:\n  - { id: \"mara\", value: \"true\", animation: \"dance\" }",
              "play: mara has no pose dance; its poses are transition, default, idle, wave"},
         // A source that its music lacks has nothing to switch off.
         Case{"a source that the music lacks", "music_disabled_sources:", "music_disabled_sources:\n  - \"choir\"", ""},
         Case{"a thing hidden that the room lacks", "hidden:", "hidden:\n  - \"ladder\"",
              "hide: ladder is no picture of the game"},
       })
  {
    SCOPED_TRACE(c.what);
    std::string text = saved;
    const std::size_t at = text.find(c.line + "\n");
    ASSERT_NE(at, std::string::npos) << saved;
    text.replace(at, c.line.size(), c.changed);
    Tavlin::Test::put(file, text);
    testing::internal::CaptureStderr();
    Frame_harness h(engine);
    ASSERT_NO_FATAL_FAILURE(enter_first_room(h, "yard"));
    const std::string said = testing::internal::GetCapturedStderr();
    if (!c.told.empty())
    {
      EXPECT_NE(said.find(file + ": " + c.told + "; the game is loaded without it"), std::string::npos) << said;
    }
    // The rest of the save is the game's: its time of play goes on.
    EXPECT_DOUBLE_EQ(h.content().value<Component::Simple<double>>(CLOCK_SAVED_TIME), std::stod(time[1]));
    EXPECT_TRUE(h.running());
  }
}

// An achievement earned by the step just before trigger: [End] shows over
// the end panel, a star beside its text, with those the panel earns. It
// belongs to the game played, as its saves keep it: earned again in the
// new game begun from the end panel, it is announced again, once.
TEST(Whole_engine, an_achievement_earned_as_the_end_panel_opens_shows_over_it_and_again_in_a_new_game)
{
  Frame_harness h(Whole_engine{Frame_harness::sample_game().path, 1});
  Content& c = h.content();
  const auto status = [&] { return c.get<Component::Status>(GAME_STATUS); };
  ASSERT_TRUE(h.wait_until(
    [&] { return c.value<Text>("Game", "current_room", "") == "yard" && status()->is(Status::idle); }, 60 * 60));
  // The steps given as a console gives them, in the engine's own store.
  auto ending = c.set<Component::Action>("ending", "action");
  ending->add("notify", {"ACH_OIL"});
  ending->add("trigger", {"End"});
  c.set<Text>("Test", "console_action", "trigger ending");
  ASSERT_TRUE(h.wait_until([&] { return c.value<Text>("Game", "current_menu", "") == "End"; }, 600));
  h.frames(30);
  // The notifications drawn, "(star)" after an achievement's.
  std::vector<std::string> shown;
  for (const auto& [id, notification] : c.handle_map("notification"))
    if (auto image = c.request<Component::Image>(notification->entity(), "image"); image && image->on())
      shown.push_back(c.value<Text>(notification->entity(), "notification")
                      + (c.request<Component::Image>(notification->entity() + "_star", "image") ? " (star)" : ""));
  std::sort(shown.begin(), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Achievement: Filled the oil can (star)"), shown.end())
    << ::testing::PrintToString(shown);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Achievement: Lit the great lantern (star)"), shown.end())
    << ::testing::PrintToString(shown);

  // A New game from the end panel has earned nothing yet; earned there,
  // the achievement shows as it did, and asked for again it shows nothing.
  const auto player = Tavlin::Test::make_mouse_player(h);
  player->menu_choose("End_new_game");
  ASSERT_TRUE(h.wait_until([&] { return !status()->is(Status::in_menu) && status()->is(Status::idle); },
                           60 * 60));
  EXPECT_FALSE(c.signal("ACH_OIL", "done"));
  h.frames(300);
  ASSERT_TRUE(c.handle_map("notification").empty());
  const auto announced = [&] {
    std::size_t count = 0;
    for (const auto& [id, notification] : c.handle_map("notification"))
      count += c.value<Text>(notification->entity(), "notification") == "Achievement: Filled the oil can";
    return count;
  };
  for (int time = 0; time < 2; ++time)
  {
    c.set<Text>("Test", "console_action", "notify ACH_OIL");
    h.frames(5);
    EXPECT_EQ(announced(), 1u) << "asked " << time + 1 << " times";
  }
  EXPECT_TRUE(c.signal("ACH_OIL", "done"));
}

// A package cut short while the game plays ends the process by no signal:
// the music that streams from it goes on being read on the mixer's thread,
// and a member that it no longer holds is refused where the game opens it,
// entering the next room, in words that name the package.
TEST(Whole_engine, a_package_cut_short_while_the_game_plays_is_refused_by_its_name)
{
  namespace fs = std::filesystem;
  const fs::path copy = fs::path(Third_party::SDL_file::pref_path()) / "cut-game";
  struct Case
  {
    std::string package;
    // The new size as a share of the old, or in bytes.
    double share;
    std::uintmax_t bytes;
  };
  for (const Case& c : {Case{"sounds.data", 0.5, 0}, Case{"sounds.data", 0, 4096}, Case{"sounds.data", 0, 0},
                        Case{"images.data", 0.5, 0}, Case{"images.data", 0, 0}})
  {
    fs::remove_all(copy);
    fs::copy(Frame_harness::sample_game().path, copy);
    const std::string package = (copy / c.package).string();
    const std::string cut = "Package " + package + " was cut short while the game ran: ";
    std::string refused;
    {
      Frame_harness h(Whole_engine{copy.string() + "/", 1});
      ASSERT_NO_FATAL_FAILURE(enter_first_room(h, "yard"));
      const auto size = std::uintmax_t(double(fs::file_size(package)) * c.share) + c.bytes;
      fs::resize_file(package, size);
      try
      {
        h.frames(30);
        h.content().set<Component::Action>("Arrival", "action")->add("move", {"mara", "300", "930", "true"});
        h.content().set<Text>("Test", "console_action", "load workshop Arrival");
        enter(h, "workshop");
        h.frames(30);
      }
      catch (const Fatal_error& error)
      {
        refused = error.what();
      }
    }
    // Cut to half, the package may still hold all that the workshop opens.
    if (c.share == 0 || !refused.empty())
    {
      EXPECT_EQ(refused.substr(0, cut.size()), cut) << c.package << " at " << c.share << ": " << refused;
    }
  }
  fs::remove_all(copy);
}
