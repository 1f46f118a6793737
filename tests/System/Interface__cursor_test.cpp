/*
 * Checks the pointer's state and held picture, and the hint for switching between objects with a
 * gamepad. The Cursor tests set mode, status, active object and held object in the store, run
 * System::Cursor once and read Cursor:state and Selected_object back. The Switcher tests set the
 * clock and the time of the latest activity instead, and run System::Switcher_hint. Nothing else
 * moves the fades on, so a test must end them itself before it looks at the final picture.
 */
#include "System/interface_world.hpp"

#include <Tavlin/Component/Conditional.hpp>
#include <Tavlin/Depth.hpp>

namespace Tavlin::Test
{
namespace
{

// Gives the pointer one thing of each kind: the lamp is a plain object, the door and the gate are
// exits to the left and right, and the coin and the key have pictures to be held. The coin's alpha
// of 90 serves to tell its own picture from the one drawn by the pointer.
class Cursor : public Interface_world
{
protected:
  Cursor()
  {
    c().set<Component::Image>("coin", "image", 40, 40, 200, 150, 0, 255)->set_alpha(90);
    c().set<Component::Image>("key", "image", 40, 40, 100, 100, 100, 255);
    c().set<Component::Boolean>("door_goto", "right", false);
    c().set<Component::Boolean>("gate_goto", "right", true);
    c().set<Text>("lamp", "name", "Lamp");
    c().set<Component::Absolute_position>("lamp", "label", Point(600, 400), false);
    c().set<Text>("door", "name", "Door");
    c().set<Text>("gate", "name", "Gate");
  }
  std::string state() { return c().value<Text>("Cursor", "state"); }
  // The active object as the object labels show it.
  void active(const std::string& o)
  {
    if (o.empty())
      c().remove("Interface", "active_object", true);
    else
      c().set<Text>("Interface", "active_object", o);
    // The names are brought up to date first, so the cursor's update that follows sees them as
    // they stand for this object.
    ui.part<System::Object_names>().update(false);
  }
  void hold(const std::string& o)
  {
    if (o.empty())
      c().remove("Interface", "source_object", true);
    else
      c().set<Text>("Interface", "source_object", o);
  }
  std::shared_ptr<Component::Image> held() { return c().request<Component::Image>("Selected_object", "image"); }
};

TEST_F(Cursor, one_state_per_rule)
{
  struct Case
  {
    Input_mode mode;
    Status status;
    const char* active;
    const char* held;
    bool fake;
    const char* state;
  };
  const Input_mode mouse = Input_mode::mouse;
  for (const Case& k : {Case{mouse, Status::idle, "", "", false, "default"},
                        Case{mouse, Status::idle, "lamp", "", false, "object"},
                        Case{mouse, Status::idle, "door", "", false, "goto_left"},
                        Case{mouse, Status::idle, "gate", "", false, "goto_right"},
                        Case{mouse, Status::idle, "lamp", "key", false, "selected"},
                        Case{mouse, Status::inventory_action, "lamp", "", false, "default"},
                        Case{mouse, Status::in_menu, "lamp", "key", false, "default"},
                        Case{Input_mode::gamepad, Status::idle, "lamp", "key", false, "none"},
                        Case{Input_mode::touchscreen, Status::idle, "", "", true, "fake_touchscreen"}})
  {
    SCOPED_TRACE(std::string(k.state) + " " + k.active + " " + k.held);
    set_status(Status::idle);
    mode(mouse);
    active("");
    hold("");
    // Every case starts from the plain pointer, with nothing active or held, so no case leans on
    // the one before it.
    ui.part<System::Cursor>().update(false);
    mode(k.mode);
    active(k.active);
    // Set after the object became active under idle: the label is already made when a menu or an
    // action begins, and the cursor still has to fall back to the default.
    set_status(k.status);
    hold(k.held);
    if (k.fake)
      c().emit("Fake_touchscreen", "enabled");
    else
      c().receive("Fake_touchscreen", "enabled");
    // The starting state is already "default", so the cases that expect "default" also show that
    // the state is written on each update, even with the same text.
    c().get<Text>("Cursor", "state")->mark_as_unaltered();
    ui.part<System::Cursor>().update(false);
    EXPECT_EQ(state(), k.state);
    EXPECT_TRUE(c().get<Text>("Cursor", "state")->was_altered());
    // Holding the key is not enough: in a menu or with a gamepad no picture may appear.
    EXPECT_EQ(bool(held()), std::string(k.state) == "selected");
  }
}

TEST_F(Cursor, the_held_object_is_drawn_beside_the_pointer_above_the_cursor_until_dropped)
{
  set_interface_scale(c(), 1.5);
  active("lamp");
  hold("coin");
  ui.part<System::Cursor>().update(false);
  auto picture = held();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->scale(), 0.5 * 1.5);
  // Hung below and right of the pointer's point, clear of it.
  EXPECT_LT(picture->origin().x(), 0);
  EXPECT_LT(picture->origin().y(), 0);
  EXPECT_EQ(picture->alpha(), 255);
  EXPECT_EQ(picture->z(), Depth::over_cursor);
  EXPECT_EQ(picture->collision(), Collision_type::UNCLICKABLE);
  EXPECT_EQ(image("coin")->alpha(), 90); // the carried picture is left alone
  EXPECT_EQ(position("Selected_object"), position("Cursor"));

  // Built once per holding: another object held at once keeps the first picture.
  hold("key");
  ui.part<System::Cursor>().update(false);
  EXPECT_EQ(held(), picture);

  // In a menu the picture is not drawn; back from it, it is built anew.
  set_status(Status::in_menu);
  ui.part<System::Cursor>().update(false);
  EXPECT_FALSE(held());
  set_status(Status::idle);
  ui.part<System::Cursor>().update(false);
  ASSERT_TRUE(held());
  // The test still owns the first picture, so a new one cannot reuse its address and the
  // comparison is sound.
  EXPECT_NE(held(), picture);
  EXPECT_EQ(image("Cursor")->scale(), 0.75);

  hold("");
  ui.part<System::Cursor>().update(false);
  EXPECT_FALSE(c().request<Component::Base>("Selected_object", "image"));
  // The lamp is still active, so dropping the thing leads back to "object" and not to "default".
  EXPECT_EQ(state(), "object");

  hold("ghost");
  EXPECT_FATAL(ui.part<System::Cursor>().update(false), "Cannot find ghost:image");
}

TEST_F(Cursor, gamepad_play_drops_the_held_picture_and_leaves_the_scale)
{
  hold("coin");
  ui.part<System::Cursor>().update(false);
  ASSERT_TRUE(c().request<Component::Base>("Selected_object", "image"));
  mode(Input_mode::gamepad);
  c().emit("Fake_touchscreen", "enabled");
  set_interface_scale(c(), 2);
  ui.part<System::Cursor>().update(false);
  EXPECT_FALSE(c().request<Component::Base>("Selected_object", "image"));
  // The raised signal wins over the gamepad, which alone would give "none", and the update leaves
  // it raised.
  EXPECT_EQ(state(), "fake_touchscreen");
  EXPECT_TRUE(c().signal("Fake_touchscreen", "enabled"));
  if (auto picture = c().request<Component::Image>("Cursor", "image"))
  {
    // An odd scale that the part would not set itself: at interface scale 2 the mouse's pointer
    // would get 0.5 × 2 = 1.
    picture->set_scale(0.3);
    ui.part<System::Cursor>().update(false);
    EXPECT_EQ(picture->scale(), 0.3);
  }

  c().remove("Cursor", "state");
  EXPECT_FATAL(ui.part<System::Cursor>().update(false), "Cannot find Cursor:state");
}

// Starts with a gamepad near two objects and with the launch signal taken away, so that only idle
// time can bring the hint up. The left picture stands for the whole group in the checks.
class Switcher : public Interface_world
{
protected:
  Switcher()
  {
    mode(Input_mode::gamepad);
    c().receive("Game", "just_launched");
    near({"lamp", "vase"});
  }
  void near(const std::vector<std::string>& objects)
  {
    c().set<Component::Vector>("Interface", "active_objects", objects);
  }
  void pad_at(double t) { c().get<Component::Simple<double>>(CLOCK_LATEST_ACTIVE)->set(t); }
  std::shared_ptr<Component::Image> hint() { return image("Gamepad_switcher_left"); }
  // A fade out also runs on a picture that is still on, so this does not tell the direction; the
  // alpha after settle() does.
  bool fading_in()
  {
    auto fade = c().request<Component::GUI_animation>("Gamepad_switcher_left", "animation");
    return fade && hint()->on();
  }
  // Lets a running fade end.
  void settle()
  {
    if (c().request<Component::GUI_animation>("Gamepad_switcher_left", "animation"))
    {
      c().get<Component::Group>("Gamepad_switcher", "group")->apply([&](const auto& image) {
        if (auto running = c().request<Component::GUI_animation>(image->entity(), "animation"))
        {
          running->finalize();
          // A finished animation would stay in the store here, and later checks would take it for
          // a running fade.
          c().remove(image->entity(), "animation");
        }
      });
    }
  }
};

TEST_F(Switcher, shows_after_five_idle_seconds_near_two_objects)
{
  pad_at(0);
  clock(4.9);
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_FALSE(c().request<Component::GUI_animation>("Gamepad_switcher_left", "animation"));
  EXPECT_FALSE(hint()->on());
  // The limit is inclusive: 4.9 seconds since the latest activity is too short, 5.0 is enough.
  clock(5.0);
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_TRUE(fading_in());
  settle();
  EXPECT_EQ(hint()->alpha(), 255);
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_FALSE(c().request<Component::GUI_animation>("Gamepad_switcher_left", "animation"));

  // One object left: it fades out and is switched off once unseen.
  near({"lamp"});
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_TRUE(c().request<Component::GUI_animation>("Gamepad_switcher_left", "animation"));
  settle();
  EXPECT_EQ(hint()->alpha(), 0);
  // Hiding takes two updates: one starts the fade, and the next, finding it ended, switches the
  // picture off.
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_FALSE(hint()->on());

  // Menus and the mouse hide it too.
  near({"lamp", "vase"});
  for (const bool menu : {true, false})
  {
    // Still five seconds idle near two objects, so this update brings the hint back before each
    // way of hiding it.
    ui.part<System::Switcher_hint>().update(false);
    settle();
    EXPECT_EQ(hint()->alpha(), 255);
    if (menu)
      set_status(Status::in_menu);
    else
      mode(Input_mode::mouse);
    ui.part<System::Switcher_hint>().update(false);
    settle();
    ui.part<System::Switcher_hint>().update(false);
    EXPECT_FALSE(hint()->on());
    set_status(Status::idle);
    mode(Input_mode::gamepad);
  }
}

TEST_F(Switcher, the_launch_minute_counts_as_idle_from_the_first_time_it_is_wanted)
{
  // The mouse from launch on: the signal waits.
  c().emit("Game", "just_launched");
  mode(Input_mode::mouse);
  clock(30);
  // Activity at the present moment makes the idle time 0, so only the launch minute can show the
  // hint below.
  pad_at(30);
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_TRUE(c().signal("Game", "just_launched"));
  EXPECT_FALSE(c().request<Component::Simple<double>>("First_idle", "time"));

  mode(Input_mode::gamepad);
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_FALSE(c().signal("Game", "just_launched"));
  EXPECT_EQ(c().value<Component::Simple<double>>("First_idle", "time"), 30);
  EXPECT_TRUE(fading_in());
  settle();

  clock(89.9);
  // Idle for only 0.9 seconds, while 89.9 − 30 = 59.9 seconds of the minute have passed: the
  // minute alone keeps the hint up.
  pad_at(89);
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_EQ(hint()->alpha(), 255);
  // 90 − 30 makes the full minute, so its start time is removed; one second of idling is too
  // little, and the fade out begins.
  clock(90);
  ui.part<System::Switcher_hint>().update(false);
  EXPECT_FALSE(c().request<Component::Simple<double>>("First_idle", "time"));
  EXPECT_TRUE(c().request<Component::GUI_animation>("Gamepad_switcher_left", "animation"));
}

} // namespace
} // namespace Tavlin::Test
