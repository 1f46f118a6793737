#include "support/fatal.hpp"
#include "support/frame_harness.hpp"
#include "support/image_core.hpp"
#include "support/input_events.hpp"

#include <Tavlin/Component/Action.hpp>
#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Component/Inventory.hpp>
#include <Tavlin/Component/Position.hpp>
#include <Tavlin/Component/Simple.hpp>
#include <Tavlin/Component/Status.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

using Text = Component::Simple<std::string>;

// The control system on a store with what the game data would have made;
// the status stack starts as idle alone.
struct Control_rig
{
  explicit Control_rig(Input_mode mode = Input_mode::mouse, Status status = Status::idle)
  {
    store_input_components(content(), mode);
    set_status(content(), status);
    control.init();
  }

  Content& content() { return harness.content(); }
  std::shared_ptr<Component::Status> status() { return content().get<Component::Status>(GAME_STATUS); }
  std::string stack() { return status()->str_value(); }
  // One frame; what the logic would consume in it goes.
  void frame()
  {
    harness.frame();
    content().receive("Game", "clear_notifications");
  }
  void set_text(const std::string& entity, const std::string& component, const std::string& value)
  {
    content().set<Text>(entity, component, value);
  }
  std::string text(const std::string& entity, const std::string& component)
  {
    return content().value<Text>(entity, component, "<none>");
  }
  bool has(const std::string& entity, const std::string& component)
  {
    return content().request<Component::Base>(entity, component) != nullptr;
  }

  Frame_harness harness;
  System::Control& control = harness.add<System::Control>();
};

} // namespace

TEST(Control, a_change_of_status_or_mode_tears_down_and_sets_up_once)
{
  Control_rig rig(Input_mode::gamepad);
  rig.set_text("Interface", "active_object", "lamp");
  rig.content().set<Component::Vector>("Interface", "active_objects", std::vector<std::string>{"lamp"});
  rig.set_text("Interface", "source_object", "coin");

  // The mode alone changes: idle ends with the gamepad's selection remembered.
  set_mode(rig.content(), Input_mode::mouse);
  rig.frame();
  EXPECT_EQ(rig.text("Interface", "previous_active_object"), "lamp");
  EXPECT_FALSE(rig.has("Interface", "active_object"));
  EXPECT_FALSE(rig.has("Interface", "active_objects"));
  EXPECT_EQ(rig.text("Interface", "source_object"), "coin");

  // The mouse rests on a vase: no change of status or mode, no tear-down.
  rig.set_text("vase", "name", "vase");
  rig.content().set(box_image("vase"));
  rig.content().set<Component::Absolute_position>("vase", "position", Point(0, 0), true);
  rig.set_text("Interface", "active_object", "vase");
  rig.frame();
  EXPECT_EQ(rig.text("Interface", "active_object"), "vase");

  // Back to the gamepad: the mouse's selection is not remembered (the idle
  // handler takes up the one remembered before), the held object goes.
  set_mode(rig.content(), Input_mode::gamepad);
  rig.frame();
  EXPECT_FALSE(rig.has("Interface", "active_object"));
  EXPECT_FALSE(rig.has("Interface", "previous_active_object"));
  EXPECT_FALSE(rig.has("Interface", "source_object"));

  // Entering a dialog highlights its first choice, once.
  rig.status()->push(Status::dialog);
  rig.frame();
  EXPECT_EQ(rig.content().value<Component::Simple<int>>("Interface", "active_dialog_item"), 0);
  rig.content().set<Component::Simple<int>>("Interface", "active_dialog_item", 2);
  rig.frame();
  EXPECT_EQ(rig.content().value<Component::Simple<int>>("Interface", "active_dialog_item"), 2);
}

TEST(Control, the_pointer_needs_no_set_up)
{
  Control_rig rig(Input_mode::touchscreen);
  rig.set_text("Interface", "source_object", "coin");
  rig.status()->push(Status::dialog);
  rig.frame();
  EXPECT_FALSE(rig.has("Interface", "active_dialog_item"));
  rig.status()->pop();
  rig.frame();
  EXPECT_EQ(rig.text("Interface", "source_object"), "coin");
}

TEST(Control, a_code_lock_entered_with_the_gamepad_highlights_its_first_button)
{
  Control_rig rig(Input_mode::gamepad);
  auto code = rig.content().set<Component::Code>("Game", "code");
  code->add_button("1", 10, 20, 30, 30);
  code->add_button("2", 50, 20, 30, 30);
  rig.content().set<Component::Image>("Game", "window", image_core(100, 100), 0, Collision_type::BOX);
  rig.status()->push(Status::in_code);
  rig.frame();
  EXPECT_TRUE(rig.content().signal("Code", "hover"));
  EXPECT_EQ(code->xmin(), 10);
}

TEST(Control, the_gamepad_leaves_the_inventory_action_status_at_once)
{
  Control_rig rig(Input_mode::gamepad);
  rig.status()->push(Status::inventory_action);
  rig.frame();
  EXPECT_EQ(rig.stack(), " idle");
  // The next frame sees no change: idle is not set up again.
  rig.set_text("Interface", "source_object", "coin");
  rig.frame();
  EXPECT_EQ(rig.text("Interface", "source_object"), "coin");

  Control_rig mouse(Input_mode::mouse);
  mouse.status()->push(Status::inventory_action);
  mouse.frame();
  EXPECT_EQ(mouse.stack(), " inventory_action idle");
}

TEST(Control, the_gamepad_chooses_a_visible_inventory_item)
{
  struct Case
  {
    const char* what;
    int items;
    int scroll;
    int removed_after_scroll;
    const char* held;
    const char* previous;
    Status status;
    const char* active;
    std::size_t position;
  };
  const std::vector<Case> cases = {
    {"held second of five", 5, 0, 0, "i1", nullptr, Status::object, "i2", 0},
    {"held last of five", 5, 0, 0, "i4", nullptr, Status::object, "i3", 0},
    {"held last visible of twelve", 12, 0, 0, "i8", nullptr, Status::object, "i7", 0},
    {"held first of twelve", 12, 0, 0, "i0", nullptr, Status::in_inventory, "i1", 0},
    {"held, not carried", 5, 0, 0, "gone", nullptr, Status::object, nullptr, 0},
    {"held, the only item", 1, 0, 0, "i0", nullptr, Status::object, nullptr, 0},
    {"looked at, still carried", 5, 0, 0, nullptr, "i3", Status::in_inventory, "i3", 0},
    {"looked at, used up", 12, 2, 0, nullptr, "gone", Status::in_inventory, "i2", 2},
    {"looked at, out of view", 12, 0, 0, nullptr, "i10", Status::in_inventory, "i10", 2},
    {"nothing", 12, 3, 0, nullptr, nullptr, Status::object, "i3", 3},
    {"empty", 0, 0, 0, nullptr, nullptr, Status::object, nullptr, 0},
    // Items used up since the bar was scrolled: the last one stands in and shows.
    {"scrolled to the end", 12, 3, 9, nullptr, nullptr, Status::in_inventory, "i11", 2},
    {"scrolled past the end", 12, 3, 10, nullptr, nullptr, Status::in_inventory, "i11", 1},
  };
  for (const Case& c : cases)
  {
    Control_rig rig(Input_mode::gamepad);
    auto inventory = rig.content().get<Component::Inventory>("Game", "inventory");
    for (int i = 0; i < c.items; ++i)
      inventory->add("i" + std::to_string(i));
    for (int i = 0; i < c.scroll; ++i)
      inventory->next(1);
    for (int i = 0; i < c.removed_after_scroll; ++i)
      inventory->remove("i" + std::to_string(i));
    if (c.held)
      rig.set_text("Interface", "source_object", c.held);
    if (c.previous)
      rig.set_text("Interface", "previous_active_inventory_object", c.previous);
    rig.set_text("Interface", "active_object", "stale");
    rig.status()->push(c.status);
    rig.frame();
    EXPECT_EQ(rig.text("Interface", "active_object"), c.active ? c.active : "<none>") << c.what;
    EXPECT_EQ(inventory->position(), c.position) << c.what;
    EXPECT_FALSE(rig.has("Interface", "previous_active_inventory_object")) << c.what;
  }
}

TEST(Control, entering_a_choice_with_the_gamepad_needs_the_inventory_and_the_code)
{
  Control_rig rig(Input_mode::gamepad);
  rig.content().remove("Game", "inventory");
  rig.status()->push(Status::object);
  EXPECT_FATAL(rig.frame(), "Cannot find Game:inventory");

  Control_rig lock(Input_mode::gamepad);
  lock.status()->push(Status::in_code);
  EXPECT_FATAL(lock.frame(), "Cannot find Game:code");
}

TEST(Control, a_room_load_forgets_the_objects_in_use)
{
  Control_rig rig;
  for (const char* component : {"active_object", "source_object", "target_object"})
    rig.set_text("Interface", component, "lamp");
  rig.set_text("Click", "target", "lamp");
  rig.set_text("Interface", "previous_active_object", "vase");
  rig.content().emit("Game", "in_new_room");
  rig.frame();
  for (const char* component : {"active_object", "source_object", "target_object"})
    EXPECT_FALSE(rig.has("Interface", component)) << component;
  EXPECT_FALSE(rig.has("Click", "target"));
  EXPECT_TRUE(rig.has("Interface", "previous_active_object"));
}

TEST(Control, set_action_triggers_the_object_action_or_the_default)
{
  Control_rig rig;
  auto own = rig.content().set<Component::Action>("lamp_look", "action");
  auto fallback = rig.content().set<Component::Action>("Default_look", "action");
  auto triggered = [&] {
    return rig.content().get<Component::Action>("Character", "triggered_action");
  };
  rig.control.set_action("lamp_look", "Default_look");
  EXPECT_EQ(triggered(), own);
  rig.control.set_action("vase_look", "Default_look");
  EXPECT_EQ(triggered(), fallback);

  // Seen through a variable, as every look-up is.
  rig.content().set<Component::Variable>("vase_look", "action", own);
  rig.control.set_action("vase_look", "Default_look");
  EXPECT_EQ(triggered(), own);

  // A game without a default reaction for the verb plays on: nothing is
  // triggered.
  rig.content().remove("Default_look", "action");
  rig.content().remove("Character", "triggered_action");
  rig.control.set_action("door_look", "Default_look");
  EXPECT_FALSE(rig.content().request<Component::Base>("Character", "triggered_action"));
}

TEST(Control, escape_by_status)
{
  struct Case
  {
    Status status;
    const char* current_menu;
    bool talk_line;
    const char* stack_after;
    const char* create;
    const char* destroy;
    bool exit;
    bool skip_dialog;
  };
  const std::vector<Case> cases = {
    {Status::idle, nullptr, false, " in_menu idle", "Exit", nullptr, false, false},
    // The bag opened to use an item closes, as its Cancel does.
    {Status::object, nullptr, false, " idle", nullptr, nullptr, false, false},
    {Status::in_menu, "Settings", false, " idle", nullptr, "Settings", false, false},
    {Status::in_menu, "End", false, " in_menu idle", nullptr, nullptr, false, false},
    {Status::in_menu, nullptr, false, " idle", nullptr, nullptr, false, false},
    {Status::locked, nullptr, true, " locked idle", nullptr, nullptr, false, true},
    {Status::locked, nullptr, false, " locked idle", nullptr, nullptr, false, false},
  };
  for (std::size_t row = 0; row < cases.size(); ++row)
  {
    const Case& c = cases[row];
    Control_rig rig(Input_mode::mouse, c.status);
    if (c.current_menu)
      rig.set_text("Game", "current_menu", c.current_menu);
    if (c.talk_line)
      rig.content().set(box_image("Comment_0"));
    rig.content().emit("Game", "escape");
    rig.harness.frame();
    EXPECT_TRUE(rig.content().signal("Game", "clear_notifications")) << "row " << row;
    EXPECT_FALSE(rig.content().signal("Game", "escape")) << "row " << row;
    EXPECT_EQ(rig.stack(), c.stack_after) << "row " << row;
    EXPECT_EQ(rig.text("Menu", "create"), c.create ? c.create : "<none>") << "row " << row;
    EXPECT_EQ(rig.text("Menu", "delete"), c.destroy ? c.destroy : "<none>") << "row " << row;
    EXPECT_EQ(rig.content().signal("Game", "exit"), c.exit) << "row " << row;
    EXPECT_EQ(rig.content().signal("Game", "skip_dialog"), c.skip_dialog) << "row " << row;
  }
}

TEST(Control, escape_in_a_game_without_menus_quits)
{
  Control_rig rig;
  rig.content().emit("Game", "no_menu");
  rig.content().emit("Game", "escape");
  rig.frame();
  EXPECT_TRUE(rig.content().signal("Game", "exit"));
  EXPECT_EQ(rig.text("Menu", "create"), "Exit");
  EXPECT_EQ(rig.stack(), " in_menu idle");
}

TEST(Control, requests_wait_while_the_game_is_paused)
{
  Control_rig rig(Input_mode::mouse, Status::pause);
  rig.content().emit("Game", "escape");
  rig.content().emit("Show", "menu");
  rig.set_text("Game", "triggered_menu", "Phone");
  rig.harness.frame();
  EXPECT_TRUE(rig.content().receive("Game", "clear_notifications"));
  EXPECT_TRUE(rig.content().signal("Game", "escape"));
  EXPECT_TRUE(rig.content().signal("Show", "menu"));
  EXPECT_EQ(rig.stack(), " pause idle");

  // Back in the game, escape opens the exit menu; the script's menu waits for it to close.
  rig.status()->pop();
  rig.frame();
  EXPECT_EQ(rig.stack(), " in_menu idle");
  EXPECT_EQ(rig.text("Menu", "create"), "Exit");
  EXPECT_TRUE(rig.content().signal("Show", "menu"));

  rig.set_text("Game", "current_menu", "Exit");
  rig.content().emit("Game", "escape");
  rig.frame();
  EXPECT_EQ(rig.text("Menu", "delete"), "Exit");
  EXPECT_EQ(rig.text("Menu", "create"), "Phone");
  EXPECT_FALSE(rig.content().signal("Show", "menu"));
  EXPECT_EQ(rig.stack(), " in_menu idle");
}

TEST(Control, a_script_menu_request_by_status)
{
  struct Case
  {
    Status status;
    bool no_menu;
    bool opened;
    bool pending;
  };
  for (const Case& c : {Case{Status::idle, false, true, false}, Case{Status::dialog, false, true, false},
                        Case{Status::cutscene, false, true, false}, Case{Status::locked, false, false, true},
                        Case{Status::pause, false, false, true}, Case{Status::in_menu, false, false, true},
                        Case{Status::idle, true, false, false}})
  {
    Control_rig rig(Input_mode::mouse, c.status);
    const std::string before = rig.stack();
    rig.set_text("Game", "triggered_menu", "Phone");
    if (c.no_menu)
      rig.content().emit("Game", "no_menu");
    rig.content().emit("Show", "menu");
    rig.frame();
    EXPECT_EQ(rig.text("Menu", "create") == "Phone", c.opened) << int(c.status);
    EXPECT_EQ(rig.stack(), c.opened ? " in_menu" + before : before) << int(c.status);
    EXPECT_EQ(rig.content().signal("Show", "menu"), c.pending) << int(c.status);
  }

  Control_rig rig;
  rig.content().emit("Show", "menu");
  EXPECT_FATAL(rig.frame(), "Cannot find Game:triggered_menu");
}

TEST(Control, two_escapes_skip_a_cutscene_within_five_seconds)
{
  struct Case
  {
    double first;
    double second;
    bool skipped;
  };
  for (const Case& c : {Case{10.0, 14.9, true}, Case{10.0, 15.0, true}})
  {
    Control_rig rig(Input_mode::mouse, Status::cutscene);
    set_time(rig.content(), c.first);
    rig.content().emit("Game", "escape");
    rig.frame();
    EXPECT_TRUE(rig.content().receive("Skip_message", "create"));
    EXPECT_TRUE(rig.content().signal("Skip_message", "exists"));
    EXPECT_FALSE(rig.content().signal("Game", "skip_cutscene"));

    // The marker is read before it expires: a press in the first frame past
    // five seconds still skips.
    set_time(rig.content(), c.second);
    rig.content().emit("Game", "escape");
    rig.frame();
    EXPECT_EQ(rig.content().signal("Game", "skip_cutscene"), c.skipped) << c.second;
    EXPECT_FALSE(rig.content().signal("Skip_message", "exists")) << c.second;
  }

  // Without a second press the notice expires and the next press starts over.
  Control_rig rig(Input_mode::mouse, Status::cutscene);
  set_time(rig.content(), 10.0);
  rig.content().emit("Game", "escape");
  rig.frame();
  set_time(rig.content(), 14.9);
  rig.frame();
  EXPECT_TRUE(rig.content().signal("Skip_message", "exists"));
  set_time(rig.content(), 15.0);
  rig.frame();
  EXPECT_FALSE(rig.content().signal("Skip_message", "exists"));
  rig.content().receive("Skip_message", "create");
  rig.content().emit("Game", "escape");
  rig.frame();
  EXPECT_FALSE(rig.content().signal("Game", "skip_cutscene"));
  EXPECT_TRUE(rig.content().signal("Skip_message", "create"));
}

TEST(Control, clearing_notifications_in_a_cutscene_counts_as_a_press)
{
  Control_rig rig(Input_mode::mouse, Status::cutscene);
  rig.content().emit("Game", "clear_notifications");
  rig.harness.frame();
  EXPECT_FALSE(rig.content().signal("Game", "clear_notifications"));
  EXPECT_TRUE(rig.content().signal("Skip_message", "create"));
  rig.content().emit("Game", "clear_notifications");
  rig.harness.frame();
  EXPECT_TRUE(rig.content().signal("Game", "skip_cutscene"));
}

TEST(Control, pause_and_menus_bring_the_status_stack_back_to_its_depth)
{
  Sdl_input sdl;
  Control_rig rig;
  rig.harness.add<System::Input>();
  auto escape = [] {
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    push_key(SDL_KEYUP, SDLK_ESCAPE);
  };

  // Escape opens the exit menu; the window goes to the background and the
  // player presses Escape there; back in front, the menu closes.
  escape();
  rig.frame();
  EXPECT_EQ(rig.stack(), " in_menu idle");
  rig.set_text("Game", "current_menu", "Exit");
  push_window(SDL_WINDOWEVENT_HIDDEN);
  rig.frame();
  escape();
  rig.frame();
  EXPECT_EQ(rig.stack(), " pause in_menu idle");
  push_window(SDL_WINDOWEVENT_SHOWN);
  rig.frame();
  EXPECT_EQ(rig.stack(), " idle");
  EXPECT_EQ(rig.text("Menu", "delete"), "Exit");

  // A script's menu asked for while the exit menu is up opens after it.
  rig.content().remove("Menu", "create");
  escape();
  rig.set_text("Game", "triggered_menu", "Phone");
  rig.content().emit("Show", "menu");
  rig.frame();
  EXPECT_EQ(rig.stack(), " in_menu idle");
  escape();
  rig.frame();
  EXPECT_EQ(rig.stack(), " in_menu idle");
  EXPECT_EQ(rig.text("Menu", "create"), "Phone");
  rig.set_text("Game", "current_menu", "Phone");
  escape();
  rig.frame();
  EXPECT_EQ(rig.stack(), " idle");
}

// A selector open under something else: a menu or a pause leaves the world
// as it was and the selector comes back; a scene, a talk, a room change, a
// code lock or a picture may have moved its object, and the choice ends.
TEST(Control, an_open_choice_waits_under_a_menu_and_ends_with_a_change_of_the_world)
{
  struct Case
  {
    Status over;
    bool kept;
  };
  const Case cases[] = {{Status::in_menu, true},   {Status::pause, true},    {Status::cutscene, false},
                        {Status::locked, false},   {Status::dialog, false},  {Status::in_code, false},
                        {Status::in_window, false}};
  for (const Status choice : {Status::action, Status::inventory_action})
    for (const auto& [over, kept] : cases)
    {
      Control_rig rig;
      rig.content().set<Component::Code>("Game", "code");
      rig.content().set<Component::Image>("Game", "window", image_core(100, 100), 0, Collision_type::BOX);
      rig.content().set<Component::Absolute_position>("Game", "position", Point(0, 0), true);
      rig.status()->push(choice);
      rig.set_text("Interface", "action_choice_target", "lamp");
      rig.frame();
      rig.status()->push(over);
      rig.frame();
      rig.status()->pop();
      rig.frame();
      const std::string what = std::to_string(int(choice)) + " under " + std::to_string(int(over));
      EXPECT_EQ(rig.status()->value(), kept ? choice : Status::idle) << what;
      EXPECT_EQ(rig.has("Interface", "action_choice_target"), kept) << what;
    }
}

// Each opening of the selector builds it anew where it is opened.
TEST(Control, opening_a_selector_forgets_where_the_last_one_stood)
{
  Control_rig rig;
  rig.content().set<Component::Absolute_position>("Action_selector", "origin", Point(5, 5), true);
  rig.content().set<Text>("lamp", "name", "lamp");
  rig.content().set<Component::Image>("lamp", "image", image_core(100, 100), 0, Collision_type::BOX);
  rig.content().set<Component::Absolute_position>("lamp", "position", Point(400, 400), false);
  rig.content().get<Component::Position>(CURSOR_POSITION)->set(Point(450, 450));
  rig.content().emit("Cursor", "clicked");
  rig.frame();
  EXPECT_EQ(rig.stack(), " action idle");
  EXPECT_EQ(rig.text("Interface", "action_choice_target"), "lamp");
  EXPECT_FALSE(rig.has("Action_selector", "origin"));
}

// The notice that asks for a second press lasts while that press would skip:
// a skip or the scene's end takes it away, and the next Escape opens the
// menu; a room loaded within the scene keeps it.
TEST(Control, the_skip_notice_ends_with_its_scene)
{
  enum class End
  {
    skipped,
    over,
    room_load
  };
  for (const End end : {End::skipped, End::over, End::room_load})
  {
    Control_rig rig(Input_mode::mouse, Status::cutscene);
    rig.harness.add<System::Time>();
    rig.harness.add<System::Logic>();
    rig.set_text("Skip_cutscene", "text", "Press again to skip");
    rig.content().emit("Game", "escape");
    rig.frame();
    ASSERT_EQ(rig.text("Notification_0", "notification"), "Press again to skip");
    if (end == End::skipped)
      rig.content().emit("Game", "escape");
    else if (end == End::over)
      rig.status()->pop();
    else
      rig.status()->push(Status::locked);
    rig.frame();
    const bool kept = end == End::room_load;
    EXPECT_EQ(rig.content().signal("Skip_message", "exists"), kept) << int(end);
    EXPECT_EQ(rig.content().receive("Notification_0", "end_notification"), !kept) << int(end);
    if (end != End::over)
      continue;
    rig.content().emit("Game", "escape");
    rig.frame();
    EXPECT_EQ(rig.text("Menu", "create"), "Exit");
    EXPECT_FALSE(rig.content().signal("Game", "skip_cutscene"));
  }
}

// The notice names the key of the device in use where the game words it for
// that device, else it says the game's one text.
TEST(Control, the_skip_notice_is_worded_for_the_device_in_use)
{
  const std::pair<Input_mode, const char*> cases[] = {{Input_mode::mouse, "Press Escape again"},
                                                      {Input_mode::touchscreen, "Press again to skip"},
                                                      {Input_mode::gamepad, "Press Start again"}};
  for (const auto& [mode, said] : cases)
  {
    Control_rig rig(mode, Status::cutscene);
    rig.harness.add<System::Time>();
    rig.harness.add<System::Logic>();
    rig.set_text("Skip_cutscene", "text", "Press again to skip");
    rig.set_text("Skip_cutscene_mouse", "text", "Press Escape again");
    rig.set_text("Skip_cutscene_gamepad", "text", "Press Start again");
    rig.content().emit("Game", "escape");
    rig.frame();
    EXPECT_EQ(rig.text("Notification_0", "notification"), said) << int(mode);
  }
}

// The last scene opens the end panel as it ends: its notice ends with it
// and never stands over the panel.
TEST(Control, the_skip_notice_ends_with_a_scene_that_opens_a_menu)
{
  Control_rig rig;
  rig.harness.add<System::Time>();
  rig.harness.add<System::Logic>();
  rig.set_text("Skip_cutscene", "text", "Press again to skip");
  auto scene = rig.content().set<Component::Action>("Last_scene", "action");
  scene->add("cutscene", {});
  scene->add("wait", {"1"});
  scene->add("unlock", {});
  scene->add("trigger", {"End"});
  rig.content().set<Component::Variable>("Character", "triggered_action", scene);
  rig.frame();
  ASSERT_TRUE(rig.status()->is(Status::cutscene));
  rig.content().emit("Game", "escape");
  rig.frame();
  ASSERT_EQ(rig.text("Notification_0", "notification"), "Press again to skip");

  bool ended = false;
  for (int frame = 0; frame < 120 && !rig.status()->is(Status::in_menu); ++frame)
  {
    rig.frame();
    ended = ended || rig.content().receive("Notification_0", "end_notification");
  }
  ASSERT_EQ(rig.text("Menu", "create"), "End");
  rig.frame();
  ended = ended || rig.content().receive("Notification_0", "end_notification");
  EXPECT_TRUE(ended);
  EXPECT_FALSE(rig.content().signal("Skip_message", "exists"));
}
