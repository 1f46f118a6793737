#include "System/logic_world.hpp"
#include "support/character.hpp"
#include "support/image_core.hpp"
#include "support/mask.hpp"
#include "support/scene_packages.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Cropped.hpp>
#include <Tavlin/Component/Dialog.hpp>
#include <Tavlin/Component/Font.hpp>
#include <Tavlin/Component/Ground_map.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Music.hpp>
#include <Tavlin/Component/Path.hpp>
#include <Tavlin/Depth.hpp>
#include <Tavlin/System/File_IO.hpp>
#include <Tavlin/System/Graphic.hpp>
#include <Tavlin/System/Interface_measures.hpp>
#include <Tavlin/System/Requests.hpp>

#include <optional>

using namespace Tavlin;
using namespace Tavlin::Test;
namespace C = Tavlin::Component;

namespace
{

using Number = C::Simple<int>;

// A notification's words, the same in every language.
System::Logic::Wording words(std::string text)
{
  return [text = std::move(text)] { return text; };
}

// What the input system stores at its start: the pointer and the stick.
void input_slots(Content& c)
{
  c.set<C::Absolute_position>(CURSOR_POSITION, "Cursor", "position", Point(0, 0), true);
  c.set<C::Simple<Vector>>(STICK_DIRECTION, "Stick", "direction", Vector(0, 0));
}

class Logic_paths : public Logic_world
{
protected:
  Logic_paths()
  {
    input_slots(c);
    Mask mask(2000, 1000);
    mask.ground(0, 0, 2000, 1000);
    c.set<C::Ground_map>("background", "ground_map", mask.surface(), 0, 255)->build_graph([] {});
    add_character(c, "hero", {500, 500});
  }
  Point body() { return c.get<C::Position>("hero_body", "position")->value(); }
};

TEST_F(Logic_paths, a_click_walks_from_the_next_point_and_keeps_a_walk_to_nearly_the_same_goal)
{
  c.get<C::Position>(CURSOR_POSITION)->set(Point(800, 500));
  c.get<C::Position>(CAMERA_POSITION)->set(Point(100, 0));
  c.emit("Cursor", "clicked");
  h.frame();
  auto path = c.get<C::Path>("hero", "path");
  EXPECT_EQ((*path)[path->size() - 1], Point(900, 500));

  // Less than 5 pixels away: the running walk object stays.
  c.get<C::Position>(CURSOR_POSITION)->set(Point(804, 500));
  c.emit("Cursor", "clicked");
  h.frame();
  EXPECT_EQ(c.get<C::Path>("hero", "path"), path);
  c.get<C::Position>(CURSOR_POSITION)->set(Point(805, 500));
  c.emit("Cursor", "clicked");
  h.frame();
  EXPECT_NE(c.get<C::Path>("hero", "path"), path);

  // Under a zoom the click walks to the room point drawn under the pointer.
  for (double zoom : {1.25, 2.0})
  {
    c.get<C::Simple<double>>(CAMERA_ZOOM)->set(zoom);
    c.emit("Cursor", "clicked");
    h.frame();
    path = c.get<C::Path>("hero", "path");
    // The ground's snapping may move the goal by a pixel.
    EXPECT_LT(distance((*path)[path->size() - 1], Point(805 / zoom + 100, 500 / zoom)), 1.5) << zoom;
  }

  // Without a ground map nothing walks.
  c.remove("hero", "path");
  c.remove("background", "ground_map");
  c.emit("Cursor", "clicked");
  h.frame();
  EXPECT_FALSE(c.request<C::Path>("hero", "path"));
}

TEST_F(Logic_paths, the_stick_walks_and_its_release_stops_at_once)
{
  c.get<C::Simple<Vector>>(STICK_DIRECTION)->set(Vector(1, 0));
  c.emit("Stick", "moved");
  h.frame();
  EXPECT_TRUE(c.request<C::Path>("hero", "path"));
  const double start = c.value<Seconds>("Player", "move_start_time");
  h.frame();
  c.emit("Stick", "moved");
  h.frame();
  EXPECT_EQ(c.value<Seconds>("Player", "move_start_time"), start);
  c.get<C::Simple<Vector>>(STICK_DIRECTION)->set(Vector(0, 0));
  c.emit("Stick", "moved");
  h.frame();
  EXPECT_FALSE(c.request<C::Path>("hero", "path"));
  EXPECT_FALSE(c.request<Seconds>("Player", "move_start_time"));
  EXPECT_TRUE(took("hero", "stop_walking"));
}

// At depth 1500 a standing follower keeps within 270 x 120 pixels and a
// walking one within 250 x 100.
TEST_F(Logic_paths, the_follower_walks_beyond_its_limits_once_a_second)
{
  add_character(c, "dog", {500, 500});
  c.set<Text>("Follower", "name", "dog");
  c.get<C::Image>("hero_body", "image")->z() = 1500;
  struct Case
  {
    double dx;
    bool walking;
    bool follows;
  };
  for (const Case& test : {Case{270, false, false}, Case{271, false, true}, Case{250, true, false},
                           Case{251, true, true}})
  {
    SCOPED_TRACE(test.dx);
    c.get<C::Position>("dog_body", "position")->set(Point(500 - test.dx, 500));
    c.get<C::Boolean>("dog", "walking")->set(test.walking);
    c.remove("dog", "path", true);
    logic.follow("dog");
    EXPECT_EQ(c.request<C::Path>("dog", "path") != nullptr, test.follows);
    EXPECT_EQ(took("dog", "stop_walking"), !test.follows);
  }

  // Decisions: the first more than a second after the stamp, never while
  // the follower is sent elsewhere.
  c.get<C::Position>("dog_body", "position")->set(Point(100, 500));
  c.remove("dog", "path", true);
  h.frame();
  h.frames(60);
  EXPECT_FALSE(c.request<C::Path>("dog", "path"));
  h.frames(2);
  EXPECT_TRUE(c.request<C::Path>("dog", "path"));
  c.remove("dog", "path", true);
  c.set<C::Base>("dog", "nofollow");
  h.frames(130);
  EXPECT_FALSE(c.request<C::Path>("dog", "path"));
}

// Bodies of 100 x 200 pixels, hit boxes 50 wide: the follower keeps half
// its body (25) clear of another's footprint (25 on either side of the
// feet), its own 25 wide too: it stands on someone nearer than 75 pixels,
// and is placed beside one (1 + 1.5) x 25 + 25 + 1 = 88.5 pixels from it,
// or further by a body's width (50) at a time.
TEST_F(Logic_paths, the_follower_stops_beside_the_player_clear_of_everyone)
{
  auto big = [&](const std::string& character) { c.get<C::Image>(character + "_body", "image")->set_scale(10); };
  add_character(c, "dog", {0, 0});
  c.set<Text>("Follower", "name", "dog");
  big("hero");
  big("dog");
  // Following distances of 270 x 120 pixels.
  c.get<C::Image>("hero_body", "image")->z() = 1500;
  struct Case
  {
    const char* what;
    Point dog;
    std::vector<Point> others;
    std::optional<double> goal; // none: the follower stays
  };
  for (const Case& test : {
         Case{"far behind, nobody else: beside the player on its side", {100, 500}, {}, 411.5},
         Case{"its side taken: the other side is nearer", {100, 500}, {{430, 500}}, 588.5},
         Case{"both sides taken: past the others, its own side on a tie", {100, 500}, {{430, 500}, {570, 500}}, 311.5},
         Case{"a body on the wall above is on another level", {100, 500}, {{430, 250}}, 411.5},
         Case{"near but standing on the player", {510, 500}, {}, 588.5},
         Case{"near but standing on someone else", {300, 500}, {{310, 500}}, 411.5},
         Case{"near and clear of everyone", {350, 500}, {{250, 500}}, std::nullopt},
       })
  {
    SCOPED_TRACE(test.what);
    std::vector<std::string> others;
    for (const Point& at : test.others)
    {
      others.push_back("other" + std::to_string(others.size()));
      add_character(c, others.back(), at);
      big(others.back());
    }
    c.get<C::Position>("dog_body", "position")->set(test.dog);
    c.remove("dog", "path", true);
    logic.follow("dog");
    auto path = c.request<C::Path>("dog", "path");
    EXPECT_EQ(path != nullptr, test.goal.has_value());
    EXPECT_EQ(took("dog", "stop_walking"), !test.goal);
    if (path && test.goal)
    {
      EXPECT_EQ((*path)[path->size() - 1], Point(*test.goal, 500));
    }
    for (const std::string& other : others)
      c.remove(other, "group");
  }

  // No ground on the player's left: the follower goes round to her right.
  Mask mask(2000, 1000);
  mask.ground(450, 0, 1550, 1000);
  c.set<C::Ground_map>("background", "ground_map", mask.surface(), 0, 255)->build_graph([] {});
  c.get<C::Position>("dog_body", "position")->set(Point(1000, 500));
  logic.follow("dog");
  auto path = c.get<C::Path>("dog", "path");
  EXPECT_EQ((*path)[path->size() - 1], Point(588.5, 500));
}

TEST_F(Logic_paths, goto_walks_to_points_and_views_and_holds_a_following_wait)
{
  add_character(c, "dog", {500, 500});
  c.set<Text>("Follower", "name", "dog");
  c.set<C::Absolute_position>("well", "view", Point(900, 600), false);
  c.get<C::Position>(CAMERA_POSITION)->set(Point(300, 0));
  struct Case
  {
    std::string step;
    const char* walker;
    Point goal;
  };
  for (const Case& test : {Case{"goto 300 400", "hero", {300, 400}}, Case{"goto well", "hero", {900, 600}},
                           Case{"goto well 1 2", "hero", {900, 600}}, Case{"goto dog 700 700", "dog", {700, 700}}})
  {
    SCOPED_TRACE(test.step);
    c.set<C::Absolute_position>(test.walker, "lookat", Point(0, 0), true);
    auto action = running("walk", {test.step, "wait", "emit arrived"});
    h.frame();
    auto path = c.get<C::Path>(test.walker, "path");
    EXPECT_EQ((*path)[path->size() - 1], test.goal);
    EXPECT_FALSE(c.request<C::Base>(test.walker, "lookat"));
    h.frame();
    EXPECT_FALSE(took("arrived"));
    c.remove(test.walker, "path");
    h.frame();
    EXPECT_TRUE(took("arrived"));
    EXPECT_FALSE(c.request<C::Base>("dog", "nofollow"));
  }
  // A target without a view walks nowhere, and the wait does not wait.
  running("walk", {"goto nowhere", "emit arrived"});
  h.frame();
  EXPECT_FALSE(c.request<C::Path>("hero", "path"));
  EXPECT_TRUE(took("arrived"));
}

class Logic_movement : public Logic_world
{
protected:
  Logic_movement()
  {
    input_slots(c);
    c.set<C::Absolute_position>("box", "position", Point(10, 20), false);
    c.set<C::Image>("box", "image", image_core(4, 4), 7, Collision_type::BOX);
  }
};

TEST_F(Logic_movement, moves_and_rescales_place_at_once_or_leave_timed_requests)
{
  h.frames(3); // the logic sees 1/30 s: the tick started at 0
  running("a", {"move box 100 200 30"});
  h.frame();
  EXPECT_EQ(c.get<C::Position>("box", "position")->value(), Point(100, 200));
  EXPECT_EQ(c.get<C::Image>("box", "image")->z(), 30);

  auto action = running("a", {"move box 0 0 5 2", "rescale box 0.5 0", "rescale60fps box 3 1"});
  h.frame();
  const double now = logic.current_time();
  const double tick_start = std::floor(12 * now) / 12;
  auto move = c.get<Request::Move>("box", Request::move);
  EXPECT_EQ(move->value(), std::tuple(Point(100, 200), Point(0, 0), 30, 5, tick_start, tick_start + 2));
  EXPECT_EQ(std::get<3>(c.get<Request::Rescale>("box", Request::rescale)->value()), tick_start + 0.5 / 12);
  EXPECT_EQ(c.get<Request::Rescale>("box", Request::rescale_60fps)->value(), std::tuple(1.0, 3.0, now, now + 1));
  EXPECT_TRUE(action->scheduled().contains({tick_start + 2 + 1.0 / 12, move}));

  running("a", {"rescale box 2 1", "move60fps box 5 6 0"});
  h.frame();
  EXPECT_EQ(std::get<3>(c.get<Request::Rescale>("box", Request::rescale)->value()),
            std::floor(12 * logic.current_time()) / 12 + 12.5 / 12);
  // Four arguments carry no duration: the object is placed at once.
  EXPECT_EQ(c.get<C::Position>("box", "position")->value(), Point(5, 6));
}

TEST_F(Logic_movement, a_character_move_places_turns_and_sets_its_depth)
{
  add_character(c, "hero", {0, 0});
  c.set<Text>("hero", "color", "FFFFFF");
  running("a", {"move hero 40 50 -10 true"});
  h.frame();
  EXPECT_EQ(c.get<C::Position>("hero", "position")->value(), Point(40, 50));
  EXPECT_EQ(c.value<Number>("hero", "z"), -10);
  EXPECT_TRUE(c.request<C::Base>("hero", "z_rescaled"));
  // Drawn at its new depth even where it already faced that way.
  EXPECT_TRUE(took("hero", "needs_rescale"));
  EXPECT_EQ(c.get<C::Position>("hero", "lookat")->value(), Point::right());
  running("a", {"move hero 1 2 false"});
  h.frame();
  EXPECT_FALSE(c.request<C::Base>("hero", "z"));
  EXPECT_TRUE(took("hero", "needs_rescale"));
  EXPECT_EQ(c.get<C::Position>("hero", "lookat")->value(), Point::left());
}

TEST_F(Logic_movement, look_turns_towards_objects_but_not_carried_ones)
{
  c.set<Text>("box", "state", "inventory");
  c.set<C::Absolute_position>("cup", "position", Point(3, 4), false);
  running("a", {"look box", "look Default"});
  h.frame();
  EXPECT_FALSE(c.request<C::Base>("hero", "lookat"));
  running("a", {"look cup"});
  h.frame();
  EXPECT_EQ(c.get<C::Position>("hero", "lookat")->value(), Point(3, 4));
}

TEST_F(Logic_movement, camera_functions_store_their_requests_and_hold_the_action)
{
  c.set<Number>("Sounds", "volume", 5);
  auto action = running("a", {"fadeout 2", "shake 20 2", "zoom 2 1", "camera 100 50 1.5", "emit next", "wait",
                              "emit done"});
  h.frame();
  const double now = logic.current_time();
  EXPECT_TRUE(took("next"));
  EXPECT_EQ(c.get<Request::Fade>(Request::camera, Request::fade)->value(), std::tuple(now, now + 2, false));
  EXPECT_EQ(c.get<Request::Shake>(Request::camera, Request::shake)->value(),
            (std::array<double, 4>{now, now + 2, 20, 0}));
  EXPECT_EQ(c.get<Request::Change_zoom>(Request::camera, Request::change_zoom)->value(),
            (std::array<double, 4>{1, 2, now, now + 1}));
  h.frame(1.9);
  EXPECT_FALSE(took("done"));
  h.frame(0.2);
  h.frame();
  EXPECT_TRUE(took("done"));
  EXPECT_FALSE(c.request<C::Base>(Request::camera, Request::shake));

  running("a", {"zoom 3", "camera 7 8 0"});
  h.frame();
  EXPECT_EQ(c.value<Seconds>(CAMERA_ZOOM), 3.0);
  EXPECT_EQ(c.value<C::Position>(CAMERA_POSITION), Point(7, 8));
}

class Logic_objects : public Logic_world
{
protected:
  Logic_objects()
  {
    c.set<C::Inventory>("Game", "inventory");
    c.set<Text>("You_got", "text", "You got");
    c.set<Text>("cup", "name", "a cup");
    c.set<Text>("cup", "state", "table");
    c.set<C::Image>("cup", "image", image_core(4, 4), 7, Collision_type::BOX);
  }
};

TEST_F(Logic_objects, set_moves_objects_in_and_out_of_the_inventory)
{
  running("a", {"set cup inventory"});
  h.frame();
  auto inventory = c.get<C::Inventory>("Game", "inventory");
  EXPECT_EQ(inventory->data(), std::vector<std::string>{"cup"});
  EXPECT_EQ(c.value<Text>("Notification_0", "notification"), "You got a cup.");
  auto image = c.get<C::Image>("cup", "image");
  EXPECT_EQ(image->z(), Depth::panel_detail);
  EXPECT_FALSE(image->on());

  // Conditional form: only from the named state.
  running("a", {"set cup table floor", "set cup inventory_open"});
  h.frame();
  EXPECT_EQ(c.value<Text>("cup", "state"), "inventory_open");
  EXPECT_EQ(inventory->size(), 1u);
  EXPECT_FALSE(c.request<Text>("Notification_1", "notification"));
  running("a", {"set cup floor"});
  h.frame();
  EXPECT_EQ(inventory->size(), 0u);

  // A game may write the whole sentence for an object.
  c.set<Text>("You_got_cup", "text", "The cup is in your bag.");
  running("a", {"set cup inventory"});
  h.frame();
  EXPECT_EQ(c.value<Text>("Notification_1", "notification"), "The cup is in your bag.");
}

TEST_F(Logic_objects, values_run_their_actions_within_the_step_and_lists_grow_and_shrink)
{
  c.set<Number>("door", "value", 1);
  h.action("door", {"emit default_ran"})->launch();
  c.remove("door", "action");
  auto three = std::make_shared<C::Action>("door", "3");
  three->add("emit three_ran", {});
  c.set(three);
  auto fallback = std::make_shared<C::Action>("door", "default");
  fallback->add("emit", {"default_ran"});
  c.set(fallback);
  auto own = std::make_shared<C::Action>("door", "3");
  own->add("emit", {"three_ran"});
  c.set(own);
  running("a", {"add door 2", "emit after", "set door -2", "add names x", "add names x", "remove names x"});
  h.frame();
  EXPECT_TRUE(took("three_ran"));
  EXPECT_TRUE(took("after"));
  EXPECT_TRUE(took("default_ran"));
  EXPECT_EQ(c.value<Number>("door", "value"), -2);
  EXPECT_EQ(c.value<C::Vector>("names", "list"), std::vector<std::string>{"x"});
  // In place and unmarked: whoever holds the list sees it change.
  auto names = c.get<C::Vector>("names", "list");
  running("a", {"add names y", "remove names x"});
  h.frame();
  EXPECT_EQ(names->value(), std::vector<std::string>{"y"});
  EXPECT_EQ(c.get<C::Vector>("names", "list"), names);
  EXPECT_FALSE(names->was_altered());
  // A phone number asks for its action to be read at once.
  EXPECT_FALSE(c.signal("names", "added"));
  running("a", {"add phone_numbers 5551234"});
  h.frame();
  EXPECT_TRUE(c.signal("phone_numbers", "added"));
}

// An action that sets its own value again neither hangs the frame nor
// overflows the stack: the runner takes the deeper runs up step by step.
TEST_F(Logic_objects, a_value_action_that_sets_its_value_again_stays_within_the_budget)
{
  c.set<Number>("loop", "value", 0);
  auto again = std::make_shared<C::Action>("loop", "default");
  again->add("add", {"loop", "1"});
  c.set(again);
  running("a", {"add loop 1"});
  h.frame();
  EXPECT_LE(c.value<Number>("loop", "value"), System::Logic::step_budget + 1);
  EXPECT_GT(c.value<Number>("loop", "value"), System::Logic::value_action_depth);
}

// A value's action that waits (or talks, which schedules the talk's end)
// goes on in the later frames like any other action.
TEST_F(Logic_objects, a_value_action_that_waits_goes_on_in_later_frames)
{
  c.set<Number>("bell", "value", 0);
  auto rang = std::make_shared<C::Action>("bell", "default");
  rang->add("wait", {"1"});
  rang->add("emit", {"woken"});
  c.set(rang);
  running("a", {"add bell 1"});
  h.frame(0.5);
  EXPECT_FALSE(took("woken"));
  h.frames(4, 0.5);
  EXPECT_TRUE(took("woken"));
}

// What the game's data made a window opens as one; a picture is never taken
// for a window by its depth.
TEST_F(Logic_objects, show_opens_windows_and_code_locks)
{
  struct Case
  {
    const char* what;
    bool window;
    bool code;
    int z;
    std::optional<Status> opened;
  };
  for (const Case& k : {Case{"a window", true, false, 7, Status::in_window},
                        Case{"a code lock", true, true, Depth::panel, Status::in_code},
                        Case{"a picture at a window's depth", false, false, Depth::panel, {}}})
  {
    SCOPED_TRACE(k.what);
    c.remove("cup", Store_name::window, true);
    c.remove("cup", "code", true);
    c.remove("Game", "window", true);
    auto cup = c.get<C::Image>("cup", "image");
    cup->z() = k.z;
    cup->on() = false;
    if (k.window)
      c.set<C::Base>("cup", Store_name::window);
    if (k.code)
      c.set<C::Code>("cup", "code");
    running("a", {"show cup"});
    h.frame();
    EXPECT_EQ(took("Interface", "show_window"), k.opened.has_value());
    if (k.opened)
    {
      EXPECT_TRUE(status()->is(*k.opened));
      EXPECT_EQ(c.get<C::Image>("Game", "window"), cup);
      status()->pop();
    }
    else
      EXPECT_TRUE(cup->on());
  }
}

TEST_F(Logic_objects, rooms_sounds_and_players)
{
  c.set<C::Base>("bell", "sound");
  c.set<C::Absolute_position>("cup", "position", Point(1440, 0), false);
  c.get<C::Position>(CAMERA_POSITION)->set(Point(480, 0));
  auto cup_action = c.set<C::Action>("cup_look", "action");
  give_player(cup_action);
  c.set<Text>("hero", "state", "player");
  c.set<Text>("dog", "state", "default");
  status()->push(Status::cutscene);
  game_with_rooms({"cellar"});
  auto action = running("a", {"play bell", "control dog hero", "load cellar door", "message cup", "emit after"});
  c.set<Text>("cup", "text", "Hello");
  h.frame();
  EXPECT_TRUE(took("bell", "play_sound"));
  EXPECT_DOUBLE_EQ(c.value<Seconds>("bell", "panning"), 0.5);
  EXPECT_EQ(c.value<Text>("Player", "name"), "dog");
  EXPECT_EQ(c.value<Text>("Follower", "name"), "hero");
  EXPECT_EQ(c.value<Text>("hero", "state"), "default");
  EXPECT_EQ(c.value<Text>("Game", "new_room"), "cellar");
  EXPECT_TRUE(status()->is(Status::locked));
  status()->pop();
  EXPECT_TRUE(status()->is(Status::idle));
  EXPECT_EQ(c.value<Text>("Game", "triggered_menu"), "Message");
  EXPECT_FALSE(took("after")); // a message ends the turn
  EXPECT_TRUE(action->on());
}

// The room is read a frame later, where the step that named it is gone.
TEST_F(Logic_objects, a_load_of_a_room_the_game_lacks_names_its_step)
{
  game_with_rooms({"cellar"});
  running("a", {"emit before", "load attic door"});
  EXPECT_FATAL(h.frame(), "load: attic is no room of the game (no data/rooms/attic.yaml) (action a, step 2)");
}

TEST_F(Logic_objects, notifications_take_the_smallest_free_number_and_end_achievements_count_whole_seconds)
{
  EXPECT_EQ(logic.push_notification(words("a"), 1), "Notification_0");
  EXPECT_EQ(logic.push_notification(words("b"), 1), "Notification_1");
  EXPECT_EQ(logic.push_notification(words("c"), 1), "Notification_2");
  c.remove("Notification_1", "notification");
  EXPECT_EQ(logic.push_notification(words("d"), 1), "Notification_1");

  c.set<Text>("Achievement", "text", "Achievement:");
  for (const char* id : {"ACH_END", "ACH_FAST", "ACH_SLOW"})
    c.set<Text>(id, "text", id);
  c.set<Number>("ACH_FAST", "value", 3000);
  c.set<Number>("ACH_SLOW", "value", 3001);
  c.get<Seconds>(CLOCK_SAVED_TIME)->set(3000.9);
  c.emit("Game", "notify_end_achievements");
  h.frame();
  EXPECT_TRUE(took("ACH_END", "done"));
  EXPECT_TRUE(took("ACH_SLOW", "done"));
  EXPECT_FALSE(took("ACH_FAST", "done"));
  EXPECT_EQ(c.value<Text>("Notification_3", "notification"), "Achievement: ACH_END");
  EXPECT_TRUE(took("Notification_3", "is_achievement"));
}

TEST_F(Logic_objects, a_music_starts_at_once_or_fades_in_over_its_second_argument)
{
  auto theme = c.set<C::Music>("theme", "music");
  struct Case
  {
    const char* step;
    bool fades;
  };
  for (const Case& test : {Case{"play theme", false}, Case{"play theme 2", true}, Case{"play theme 2 3", false}})
  {
    SCOPED_TRACE(test.step);
    c.remove("Game", "music", true);
    c.remove(Request::music, Request::fade, true);
    running("a", {test.step});
    h.frame();
    const double now = logic.current_time();
    EXPECT_EQ(c.get<C::Music>("Game", "music"), theme);
    EXPECT_EQ(took(Request::music, "start"), !test.fades);
    auto fade = c.request<Request::Fade>(Request::music, Request::fade);
    ASSERT_EQ(fade != nullptr, test.fades);
    if (fade)
    {
      EXPECT_EQ(fade->value(), std::tuple(now, now + 2, true));
    }
  }
  // A sound that is a music too plays as a sound.
  c.remove("Game", "music");
  c.set<C::Base>("theme", "sound");
  running("a", {"play theme"});
  h.frame();
  EXPECT_TRUE(took("theme", "play_sound"));
  EXPECT_FALSE(took(Request::music, "start"));
  EXPECT_FALSE(c.request<C::Base>("Game", "music"));
}

TEST_F(Logic_objects, notifications_and_shakes_rumble_in_gamepad_mode_only)
{
  using Rumble = C::Pair<double, double>;
  c.set<Text>("Achievement", "text", "Achievement:");
  for (Input_mode mode : {Input_mode::mouse, Input_mode::touchscreen, Input_mode::gamepad})
  {
    SCOPED_TRACE(int(mode));
    // An achievement of its own: one obtained is not announced again.
    const std::string achievement = "ACH_" + std::to_string(int(mode));
    c.set<Text>(achievement, "text", "X");
    c.set<C::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode", mode);
    const auto rumbled = [&](std::pair<double, double> expected) {
      auto rumble = c.request<Rumble>("Gamepad", "rumble");
      EXPECT_EQ(rumble != nullptr, mode == Input_mode::gamepad);
      if (rumble)
      {
        EXPECT_EQ(rumble->value(), expected);
      }
      c.remove("Gamepad", "rumble", true);
    };
    logic.push_notification(words("a"), 1);
    rumbled({0.2, 0.05});
    running("a", {"notify " + achievement});
    h.frame();
    rumbled({0.2, 0.05});
    running("a", {"shake 20 2"});
    h.frame();
    rumbled({0.5, 1.5});
  }
}

// A notice lasts at least as long as its words take to read at the slowest
// text speed, whatever speed the player chose; one that names a place to
// open by hand stays until clicked (with a pad, which has nothing to click
// with, twice its reading) and is not cleared with the others.
TEST_F(Logic_objects, notices_last_as_long_as_the_slowest_reader_needs)
{
  c.set<Number>("Dialog", "speed", 9);
  struct Case
  {
    Input_mode mode;
    std::size_t letters;
    double asked;
    bool until_clicked;
    double lasts; // less than 0: until clicked
  };
  for (const Case& k : {Case{Input_mode::mouse, 5, 2, false, 3.5}, Case{Input_mode::mouse, 200, 1, false, 17.25},
                        Case{Input_mode::mouse, 5, 30, false, 30}, Case{Input_mode::mouse, 40, 6, true, -1},
                        Case{Input_mode::touchscreen, 40, 6, true, -1},
                        Case{Input_mode::gamepad, 40, 6, true, 2 * 5.25}})
  {
    SCOPED_TRACE(std::to_string(int(k.mode)) + " " + std::to_string(k.letters));
    c.set<C::Simple<Input_mode>>(INTERFACE_INPUT_MODE, "Interface", "input_mode", k.mode);
    // Pushed in one frame: both from the same time.
    const std::string reference = logic.push_notification(words("r"), 1000);
    const std::string e = logic.push_notification(words(std::string(k.letters, 'w')), k.asked, k.until_clicked);
    // The ends of these two notices, not of those that had their numbers.
    std::map<std::string, double> ends;
    for (const auto& [time, item] : c.get<C::Action>("Notifications", "action")->scheduled())
      if (item == c.request<C::Base>(item->entity(), "notification"))
        ends[item->entity()] = time;
    ASSERT_TRUE(ends.contains(reference));
    if (k.lasts < 0)
    {
      EXPECT_FALSE(ends.contains(e));
    }
    else
    {
      EXPECT_NEAR(ends[e] - (ends[reference] - 1000), k.lasts, 1e-9);
    }
    logic.clear_notifications(false);
    h.frame();
    c.remove(reference, "notification");
    if (k.lasts < 0)
    {
      EXPECT_FALSE(took(e, "end_notification"));
    }
    c.remove(e, "notification");
  }
}

TEST_F(Logic_objects, clearing_ends_notifications_shown_over_a_quarter_second_or_all_of_them)
{
  // Within the first quarter second even one not shown yet stays.
  logic.push_notification(words("unshown"), 5);
  c.emit("Game", "clear_notifications");
  h.frame();
  EXPECT_FALSE(took("Notification_0", "end_notification"));

  h.frames(30);
  const double now = c.value<Seconds>(CLOCK_TIME); // what the next frame's logic sees
  for (double shown_ago : {0.26, 0.24})
    c.set<Seconds>(logic.push_notification(words("shown"), 5), "creation_time", now - shown_ago);
  c.emit("Game", "clear_notifications");
  h.frame();
  EXPECT_TRUE(took("Notification_0", "end_notification"));
  EXPECT_TRUE(took("Notification_1", "end_notification"));
  EXPECT_FALSE(took("Notification_2", "end_notification"));

  logic.clear_notifications(true);
  for (const char* entity : {"Notification_0", "Notification_1", "Notification_2"})
    EXPECT_TRUE(took(entity, "end_notification")) << entity;
}

// A notification gone early (a new game, a click) leaves its item
// scheduled; a newer notification that took its number is not that item's
// to end.
TEST_F(Logic_objects, clearing_spares_a_newer_notification_of_an_ended_ones_number)
{
  logic.push_notification(words("ended early"), 5);
  c.remove("Notification_0", "notification");
  h.frames(30);
  // A room entered: the clearing comes first, then the arrival's notice,
  // which takes number 0 again.
  c.emit("Game", "clear_notifications");
  h.frame();
  EXPECT_EQ(logic.push_notification(words("saving"), 5), "Notification_0");
  EXPECT_FALSE(took("Notification_0", "end_notification"));
  logic.clear_notifications(true);
  EXPECT_TRUE(took("Notification_0", "end_notification"));
}

} // namespace

namespace
{

// Talk, dialogs and code locks draw text and pictures: a window is open.
class Logic_talk : public Logic_world
{
protected:
  Logic_talk()
  {
    Pack::Package_set packages;
    packages.add_file("fonts/DejaVuSans.ttf", file_bytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    Packaged_asset_manager::served().adopt("logic-talk/", packages.finish());
    h.add<System::File_IO>().read_config();
    h.add<System::Graphic>().init();
    c.set<C::Font>("Dialog", "font", "fonts/DejaVuSans.ttf", 20);
    c.set<Number>("Dialog", "speed", 12);
    c.set<Number>("Interface", "scale", 6);
    c.set<Text>("hero", "color", "FFFFFF");
    c.set<C::Absolute_position>("hero", "label", Point(960, 500), true);
  }

  // When the lines and the mouth of a talk step end, from its frame.
  std::pair<double, double> ends(const std::string& step)
  {
    auto action = running("a", {step});
    h.frame();
    double lines = 0;
    double mouth = 0;
    for (const auto& [time, item] : action->scheduled())
      (item->component() == "stop_talking" ? mouth : lines) = time - logic.current_time();
    return {lines, mouth};
  }
};

TEST_F(Logic_talk, the_text_stays_by_its_length_and_the_speed_and_at_least_the_speeds_minimum)
{
  struct Case
  {
    int speed;
    std::string step;
    double shown;
    double mouth;
  };
  // Forty letters: 1.5 seconds and 0.05 a letter at Medium, in proportion
  // at the other speeds; a short line stays for the speed's minimum. Forty
  // Greek letters, two bytes each, last as long as forty Latin ones.
  const std::string forty = "talk " + std::string(40, 'a');
  std::string greek = "talk ";
  for (int i = 0; i < 20; ++i)
    greek += "\u03b1\u03ad";
  for (const Case& test : {Case{12, "talk hello", 2.5, 0.25}, Case{18, "talk hello", 3.5, 0.25},
                           Case{9, "talk hello", 2, 0.25}, Case{12, forty, 3.5, 2}, Case{18, forty, 5.25, 2},
                           Case{9, forty, 2.625, 2}, Case{12, greek, 3.5, 2}, Case{18, greek, 5.25, 2},
                           Case{12, "talk hero hello 0.5", 2.5, 0.25},
                           Case{12, "talk hero hello 4", 4, 0.25}, Case{12, "talk Hinter hello", 2.5, 0.35}})
  {
    SCOPED_TRACE(test.step);
    c.get<Number>("Dialog", "speed")->set(test.speed);
    const auto [shown, mouth] = ends(test.step);
    EXPECT_DOUBLE_EQ(shown, test.shown);
    EXPECT_DOUBLE_EQ(mouth, test.mouth);
  }
  EXPECT_TRUE(took("Hinter", "start_talking"));
}

// A text is cut at its spaces into lines that the font draws no wider than
// the limit; a word wider than it stands alone; nothing is lost.
TEST_F(Logic_talk, long_texts_are_cut_at_spaces_into_lines_within_the_limit)
{
  const auto& font = *c.get<C::Font>("Dialog", "font");
  const auto lines = [&](const std::string& text, double m) { return System::Logic::talk_lines(font, text, 960, m); };
  std::string words;
  for (int i = 0; i < 60; ++i)
    words += (i % 3 == 0 ? "\xc3\xa9t\xc3\xa9 " : "word ");
  words.pop_back();
  for (const double m : {2 / 3.0, 1.0, 2.0})
  {
    SCOPED_TRACE(m);
    const auto cut = lines(words, m);
    EXPECT_GT(cut.size(), 1u);
    std::string joined;
    for (const auto& line : cut)
    {
      EXPECT_LE(font.width(line) * 0.75 * m, 960);
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, words);
  }
  EXPECT_EQ(lines("Hello there.", 1.0), std::vector<std::string>{"Hello there."});
  const std::string word(200, 'w');
  EXPECT_EQ(lines("a " + word + " b", 1.0), (std::vector<std::string>{"a", word, "b"}));
}

// Lines follow each other one outlined line skip apart above the speaker's
// point, every one at one size; a text taller than the screen, or with a
// word wider than it, shrinks as a whole. (The layout keeps them on the
// screen.)
TEST_F(Logic_talk, lines_stack_a_line_skip_apart_at_one_size)
{
  const double h_scale = 0.75 * System::interface_scale(c);
  const double skip = c.get<C::Font>("Dialog", "font")->line_skip(true);
  std::string words;
  for (int i = 0; i < 1000; ++i)
    words += "word ";
  struct Case
  {
    std::string text;
    bool shrunk;
  };
  const std::vector<Case> cases = {
    {std::string(60, 'x') + " " + std::string(60, 'x') + " " + std::string(60, 'x'), false},
    {words.substr(0, 1535), false},
    {words, true},
    {std::string(10, 'W') + " " + std::string(150, 'W'), true},
  };
  for (const Case& k : cases)
  {
    SCOPED_TRACE(k.text.size());
    c.get<C::Position>("hero", "label")->set(Point(960, 500));
    auto action = c.set<C::Action>("a", "action");
    action->add("talk", {"hero", k.text});
    action->launch();
    h.frame();
    const double scale = c.get<C::Image>("Comment_0", "image")->scale();
    EXPECT_EQ(scale < h_scale, k.shrunk);
    std::optional<double> previous;
    std::size_t n = 0;
    for (std::size_t i = 0; auto image = c.request<C::Image>("Comment_" + std::to_string(i), "image"); ++i, ++n)
    {
      EXPECT_EQ(image->scale(), scale) << i;
      EXPECT_LE(image->width() * image->scale(), 1880 + 1e-9);
      const Point at = c.get<C::Position>("Comment_" + std::to_string(i), "position")->value();
      EXPECT_EQ(at.x(), 960);
      if (previous)
      {
        EXPECT_NEAR(at.y() - *previous, skip * scale, 1.0) << i;
      }
      previous = at.y();
    }
    EXPECT_NEAR(c.get<C::Position>("Comment_0", "position")->value().y(), 500 - double(n) * skip * scale, 1.0);
  }
}

// A speaker by the screen's edge says a text in lines as wide as anywhere
// else: the layout moves them inward, they are never wrapped narrower into a
// column of short lines.
TEST_F(Logic_talk, a_speaker_by_the_edge_keeps_the_lines_width)
{
  std::string words;
  for (int i = 0; i < 30; ++i)
    words += "lantern ";
  words.pop_back();
  const auto rows = System::Logic::talk_lines(*c.get<C::Font>("Dialog", "font"), words, 960, 1.0);
  for (const double x : {24.0, 300.0, 960.0, 1700.0, 1896.0})
  {
    SCOPED_TRACE(x);
    c.get<C::Position>("hero", "label")->set(Point(x, 500));
    auto action = c.set<C::Action>("a", "action");
    action->add("talk", {"hero", words});
    action->launch();
    h.frame();
    std::size_t n = 0;
    while (c.request<C::Image>("Comment_" + std::to_string(n), "image"))
      ++n;
    EXPECT_EQ(n, rows.size());
  }
}

TEST_F(Logic_talk, a_dialog_says_its_lines_offers_its_choices_and_ends)
{
  auto dialog = c.set<C::Dialog>("chat", "dialog", "");
  using Handle = C::Dialog::Vertex_handle;
  Handle hello = dialog->add_vertex("guard", "Halt!", "met");
  Handle ask = dialog->add_vertex("", "", "");
  dialog->add_edge(dialog->vertex_in(), hello, "", "", false, true);
  dialog->add_edge(hello, ask, "", "", false, true);
  dialog->add_edge(ask, dialog->vertex_out(), "Bye.", "", false, true);
  // Edge 3: taken once, never offered again.
  dialog->add_edge(ask, ask, "Who are you?", "said", true, false);
  c.set<Text>("guard", "color", "FF0000");
  c.set<C::Absolute_position>("guard", "position", Point(100, 100), false);

  running("a", {"trigger chat continue"});
  EXPECT_FATAL(h.frame(), "Dialog chat has not started: trigger chat continue goes on with a "
                          "dialog that trigger chat started (action a, step 1)");

  running("a", {"trigger chat"});
  h.frame();
  EXPECT_TRUE(status()->is(Status::locked));
  auto logic_action = c.get<C::Action>("Logic", "action");
  std::vector<std::string> steps;
  for (const auto& step : *logic_action)
    steps.push_back(step.function());
  EXPECT_EQ(steps, (std::vector<std::string>{"look", "talk", "emit", "wait", "trigger"}));
  h.frame();
  EXPECT_TRUE(took("met"));
  h.frames(200);
  EXPECT_TRUE(status()->is(Status::dialog));
  EXPECT_EQ(c.value<C::Vector>("Dialog", "choices"), (std::vector<std::string>{"Bye.", "Who are you?"}));
  EXPECT_EQ(c.value<Number>("Game", "dialog_position"), int(ask.value()));

  // A hidden choice is not said, and a said one is not offered again.
  status()->pop();
  c.set<Number>("Dialog", "choice", 1);
  h.frames(2);
  EXPECT_TRUE(c.signal("chat3", "signal"));
  EXPECT_EQ(c.value<C::Vector>("Dialog", "choices"), (std::vector<std::string>{"Bye."}));
  // A pick beyond the offer is dropped and the choices come again.
  status()->pop();
  c.set<Number>("Dialog", "choice", 5);
  h.frames(2);
  EXPECT_TRUE(status()->is(Status::dialog));
  status()->pop();
  c.set<Number>("Dialog", "choice", 0);
  h.frames(200);
  EXPECT_TRUE(status()->is(Status::idle));
}

// A menu whose choices are each offered once, none of them the way out,
// runs out: with no choice left to offer, the dialog ends as its end would,
// and play goes on.
TEST_F(Logic_talk, a_dialog_left_with_no_choice_to_offer_ends)
{
  auto dialog = c.set<C::Dialog>("chat", "dialog", "bye");
  auto ask = dialog->add_vertex("", "", "");
  dialog->add_edge(dialog->vertex_in(), ask, "", "", false, true);
  dialog->add_edge(ask, ask, "Who are you?", "said", true, false);
  dialog->add_edge(ask, ask, "Where am I?", "said", true, false);
  h.action("bye", {"emit ended"});
  running("a", {"trigger chat"});
  h.frames(2);
  for (const char* left : {"Where am I?", ""})
  {
    ASSERT_TRUE(status()->is(Status::dialog)) << left;
    status()->pop();
    c.set<Number>("Dialog", "choice", 0);
    h.frames(2);
    if (*left != '\0')
    {
      EXPECT_EQ(c.value<C::Vector>("Dialog", "choices"), std::vector<std::string>{left});
    }
  }
  EXPECT_TRUE(status()->is(Status::idle));
  EXPECT_TRUE(took("ended"));
}

TEST_F(Logic_talk, a_saved_node_resumes_there_only_when_it_is_a_node_of_choices)
{
  auto dialog = c.set<C::Dialog>("chat", "dialog", "");
  auto hello = dialog->add_vertex("guard", "Halt!", "");
  auto ask = dialog->add_vertex("", "", "");
  dialog->add_edge(dialog->vertex_in(), hello, "", "", false, true);
  dialog->add_edge(hello, ask, "", "", false, true);
  dialog->add_edge(ask, dialog->vertex_out(), "Bye.", "", false, true);
  c.set<Text>("guard", "color", "FF0000");
  for (int saved : {int(ask.value()), int(hello.value()), 99, -1})
  {
    SCOPED_TRACE(saved);
    c.set<Number>("Saved_game", "dialog_position", saved);
    running("a", {"trigger chat"});
    h.frame();
    EXPECT_EQ(status()->is(Status::dialog), saved == int(ask.value()));
    EXPECT_FALSE(c.request<Number>("Saved_game", "dialog_position"));
    while (!status()->is(Status::idle))
      status()->pop();
    c.get<C::Action>("Logic", "action")->clear();
    c.remove("Character", "triggered_action", true);
  }
}

class Logic_code : public Logic_world
{
protected:
  Logic_code()
  {
    auto code = c.set<C::Code>("safe", "code");
    code->add_button("1", 0, 0, 10, 10);
    code->add_button("2", 20, 0, 10, 10);
    code->add_answer_item("1");
    code->add_answer_item("2");
    c.set<C::Image>("safe", "image", image_core(40, 40), Depth::panel, Collision_type::BOX);
    c.set<C::Base>("safe", Store_name::window);
    c.set<C::Absolute_position>("safe", "position", Point(100, 100), true);
    c.set<C::Cropped>("safe_button", "image", image_core(40, 40), Depth::panel_detail)->on() = false;
    for (const char* result : {"Code_success", "Code_failure"})
      c.set<C::Image>(result, "image", image_core(4, 4), Depth::label, Collision_type::BOX)->on() = false;
    c.set<C::Absolute_position>("Code_result", "position", Point(960, 540), true);
    h.action("safe", {"emit opened"});
    running("a", {"show safe"});
    h.frame();
  }

  void press(int x)
  {
    auto code = c.get<C::Code>("Game", "code");
    code->click(x, 5);
    c.emit("code", "button_clicked");
  }
};

// A press is seen taken, a failure long enough to be read, and a success
// until the lock closes.
TEST_F(Logic_code, a_wrong_code_fails_and_a_right_one_opens_the_lock)
{
  ASSERT_TRUE(status()->is(Status::in_code));
  press(25);
  press(5);
  h.frame();
  EXPECT_TRUE(took("code", "play_failure"));
  EXPECT_TRUE(c.get<C::Image>("Code_result", "image")->on());
  EXPECT_TRUE(c.get<C::Image>("safe_button", "image")->on());
  EXPECT_TRUE(status()->is(Status::in_code));
  h.frames(12); // 0.2 s
  EXPECT_TRUE(c.get<C::Image>("safe_button", "image")->on());
  h.frames(4);
  EXPECT_FALSE(c.get<C::Image>("safe_button", "image")->on());
  h.frames(44); // 1 s
  EXPECT_TRUE(c.request<C::Image>("Code_result", "image"));
  h.frames(32);
  EXPECT_FALSE(c.request<C::Image>("Code_result", "image"));

  press(5);
  h.frame();
  EXPECT_TRUE(took("code", "play_click"));
  press(25);
  h.frame();
  EXPECT_TRUE(took("code", "play_success"));
  EXPECT_TRUE(c.get<C::Image>("Code_result", "image")->on());
  EXPECT_TRUE(status()->is(Status::locked));
  h.frames(8);
  EXPECT_TRUE(status()->is(Status::idle));
  EXPECT_TRUE(took("Interface", "hide_window"));
  EXPECT_TRUE(took("opened"));
  // The right code's picture goes with the lock, not left over the room.
  EXPECT_FALSE(c.request<C::Image>("Code_result", "image"));
}

// The first failure's end takes away only its own picture.
TEST_F(Logic_code, a_second_failure_keeps_its_picture_for_its_whole_time)
{
  press(25);
  press(25);
  h.frame();
  h.frames(18); // 0.3 s
  press(25);
  press(25);
  h.frame();
  auto second = c.get<C::Image>("Code_result", "image");
  h.frames(78); // past the first one's end
  EXPECT_EQ(c.request<C::Image>("Code_result", "image"), second);
  h.frames(14);
  EXPECT_FALSE(c.request<C::Image>("Code_result", "image"));
}

TEST_F(Logic_code, a_cheat_opens_a_shown_lock_and_is_ignored_otherwise)
{
  c.emit("code", "cheat");
  h.frames(8);
  EXPECT_TRUE(took("opened"));
  EXPECT_TRUE(status()->is(Status::idle));
  c.emit("code", "cheat");
  h.frames(8);
  EXPECT_FALSE(took("opened"));
  EXPECT_TRUE(status()->is(Status::idle));
}

class Logic_skip : public Logic_objects
{
protected:
  Logic_skip() { input_slots(c); }
};

TEST_F(Logic_skip, a_skip_settles_motion_and_leaves_the_world_as_the_cutscene_would)
{
  c.set<C::Absolute_position>("cup", "position", Point(0, 0), false);
  add_character(c, "hero", {0, 0});
  c.set<Text>("hero", "color", "FFFFFF");
  auto ambient = running("birds", {"emit tweet", "wait 1", "loop"});
  auto cutscene = running("intro", {"cutscene", "move cup 50 60 9 3", "wait", "set cup inventory", "goto 500 600",
                                    "talk hello", "wait 5", "zoom 2 4", "unlock", "emit after"});
  h.frame();
  EXPECT_TRUE(status()->is(Status::cutscene));
  EXPECT_TRUE(took("tweet"));
  c.emit("Game", "skip_cutscene");
  h.frame();
  EXPECT_TRUE(status()->is(Status::idle));
  EXPECT_EQ(c.get<C::Position>("cup", "position")->value(), Point(50, 60));
  EXPECT_EQ(c.get<C::Image>("cup", "image")->z(), Depth::panel_detail);
  EXPECT_FALSE(c.request<C::Base>("cup", Request::move));
  EXPECT_EQ(c.get<C::Inventory>("Game", "inventory")->data(), std::vector<std::string>{"cup"});
  EXPECT_EQ(c.get<C::Position>("hero", "position")->value(), Point(500, 600));
  EXPECT_FALSE(c.request<C::Image>("Comment_0", "image"));
  EXPECT_TRUE(took("after"));
  EXPECT_TRUE(ambient->on());

  // A request outside a cutscene waits for one.
  c.emit("Game", "skip_cutscene");
  h.frame();
  EXPECT_TRUE(c.signal("Game", "skip_cutscene"));
}

// A fade of the screen skipped, started or still to come, leaves the screen
// as it would have: clear after a fade-in, black after a fade-out.
TEST_F(Logic_skip, a_skip_leaves_the_screen_as_its_fades_would)
{
  auto black = c.set<C::Image>("Blackscreen", "image", image_core(4, 4), 0, Collision_type::UNCLICKABLE);
  struct Case
  {
    std::vector<std::string> steps;
    bool black_after;
  };
  for (const Case& k : {Case{{"cutscene", "fadein 2", "wait 5", "unlock"}, false},
                        Case{{"cutscene", "wait 5", "fadein 2", "unlock"}, false},
                        Case{{"cutscene", "fadeout 2", "wait 5", "unlock"}, true},
                        Case{{"cutscene", "wait 5", "fadeout 1.5", "wait 1.5", "unlock"}, true}})
  {
    SCOPED_TRACE(k.steps[1] + ", " + k.steps[2]);
    black->on() = !k.black_after;
    black->set_alpha(k.black_after ? 0 : 255);
    running("scene", k.steps);
    h.frames(30);
    c.emit("Game", "skip_cutscene");
    h.frames(2);
    EXPECT_TRUE(status()->is(Status::idle));
    EXPECT_FALSE(c.request<C::Base>(Request::camera, Request::fade));
    EXPECT_EQ(black->on(), k.black_after);
    EXPECT_EQ(black->alpha(), k.black_after ? 255 : 0);
  }
}

TEST_F(Logic_skip, a_load_in_a_skipped_stretch_enters_its_room)
{
  game_with_rooms({"cellar"});
  running("intro", {"cutscene", "wait 5", "load cellar door", "emit loaded"});
  h.frame();
  c.emit("Game", "skip_cutscene");
  h.frame();
  EXPECT_EQ(c.value<Text>("Game", "new_room"), "cellar");
  EXPECT_TRUE(status()->is(Status::locked));
  EXPECT_TRUE(took("loaded"));
}

} // namespace
