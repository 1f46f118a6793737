#include "System/pointer_world.hpp"

#include <Tavlin/Component/Code.hpp>
#include <Tavlin/Depth.hpp>

#include <functional>

using namespace Tavlin;
using namespace Tavlin::Test;

namespace
{

// The room: a vase and an exit door at the top, a coin and a key carried.
class Control_idle : public Pointer_world
{
protected:
  Control_idle()
  {
    object("vase", 100, 100);
    exit("door", 400, 100);
    carry("coin", 200);
    carry("key", 300);
  }
};

TEST_F(Control_idle, the_hover_follows_the_objects_one_can_act_on)
{
  object("statue", 700, 100);
  c.emit("statue", "no_interact");
  object("painting", 1000, 100, "inventory_shown");
  image("plant", 1300, 100, 100, 100);  // no name: no object

  struct Case
  {
    double x;
    bool holding;
    const char* hovered;
  };
  const Case cases[] = {
    {150, false, "vase"},   {450, false, "door"},      {750, false, "<none>"},
    {1050, false, "<none>"}, {1350, false, "<none>"},   {1700, false, "<none>"},
    {450, true, "door"},  // with an object held, an exit is still named
    {150, true, "vase"},
  };
  for (const auto& k : cases)
  {
    if (k.holding)
      c.set<Text>("Interface", "source_object", "coin");
    else
      c.remove("Interface", "source_object", true);
    hover(k.x, 150);
    EXPECT_EQ(text("Interface", "active_object"), k.hovered) << k.x << " " << k.holding;
  }
  EXPECT_EQ(stack(), " idle");
}

TEST_F(Control_idle, the_bottom_edge_and_the_bar_caption_open_the_inventory)
{
  struct Case
  {
    double scale;
    bool caption;
    double x, y;
    bool opens;
  };
  const Case cases[] = {
    {1.0, true, 1500, 1070, false},  {1.0, true, 1500, 1070.5, true}, {1.0, true, 100, 1030, false},
    {1.0, true, 100, 1030.5, true},  {1.0, true, 200, 1050, false},   {1.5, true, 299, 1005.5, true},
    {1.5, true, 100, 1005, false},   {1.5, true, 300, 1050, false},   {1.5, true, 350, 1050, false},
    {1.0, false, 100, 1050, false},
  };
  for (const auto& k : cases)
  {
    set_interface_scale(c, k.scale);
    if (k.caption)
      // Made at the interface's size, as the interface makes it.
      button("Inventory_label_background", 0, 1080 - 50 * k.scale, 200 * k.scale, 50 * k.scale, Depth::panel);
    else
      c.remove("Inventory_label_background", "image", true);
    status(Status::idle);
    hover(k.x, k.y);
    EXPECT_EQ(stack(), k.opens ? " in_inventory idle" : " idle") << k.scale << " " << k.x << ", " << k.y;
  }
}

TEST_F(Control_idle, a_click_in_the_bottom_strip_cancels_and_walks_nowhere)
{
  click(150, 1075);
  EXPECT_EQ(stack(), " in_inventory idle");
  EXPECT_TRUE(c.signal("Cancel", "action"));
  EXPECT_FALSE(c.signal("Cursor", "clicked"));
}

// A click in the bag with nothing in it is answered: the bag closes and the
// player says it is empty; with anything in it a click beside the items
// does nothing.
TEST_F(Control_idle, a_click_in_the_empty_bag_closes_it_and_the_player_says_so)
{
  h.action("Bag_empty", {});
  c.set<Component::Inventory>("Game", "inventory");
  status(Status::in_inventory);
  hover(960, 1000);
  click(960, 1000);
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "Bag_empty");

  c.get<Component::Inventory>("Game", "inventory")->add("coin");
  status(Status::in_inventory);
  c.remove("Character", "triggered_action", true);
  hover(960, 1000);
  click(960, 1000);
  EXPECT_EQ(stack(), " in_inventory idle");
  EXPECT_EQ(triggered(), "<none>");
}

TEST_F(Control_idle, clicks_open_the_selector_take_exits_use_held_objects_or_walk)
{
  // An object opens the selector on it.
  click(150, 150);
  EXPECT_EQ(stack(), " action idle");
  EXPECT_EQ(text("Interface", "action_choice_target"), "vase");
  EXPECT_FALSE(has("Interface", "active_object"));
  EXPECT_TRUE(c.receive("Click", "play_sound"));
  EXPECT_TRUE(c.receive("Cancel", "action"));

  // An exit runs its action at once, or the default one.
  status(Status::idle);
  click(450, 150);
  EXPECT_EQ(triggered(), "Default_goto");
  h.action("door_goto", {});
  click(450, 150);
  EXPECT_EQ(triggered(), "door_goto");
  EXPECT_EQ(stack(), " idle");

  // A held object is used on the object clicked, and released.
  c.set<Text>("Interface", "source_object", "coin");
  click(150, 150);
  EXPECT_EQ(triggered(), "Default_inventory");
  EXPECT_EQ(text("Click", "target"), "vase");
  EXPECT_FALSE(has("Interface", "source_object"));
  h.action("vase_inventory_key", {});
  c.set<Text>("Interface", "source_object", "key");
  click(150, 150);
  EXPECT_EQ(triggered(), "vase_inventory_key");

  // On nothing, or on an exit (named, but nothing to use it on), a held
  // object is dropped and the player stays.
  for (const double x : {1500.0, 450.0})
  {
    c.receive("Cancel", "action");
    c.remove("Character", "triggered_action", true);
    c.set<Text>("Interface", "source_object", "coin");
    click(x, x == 450.0 ? 150 : 600);
    EXPECT_FALSE(has("Interface", "source_object")) << x;
    EXPECT_FALSE(c.signal("Cursor", "clicked")) << x;
    EXPECT_FALSE(has("Character", "triggered_action")) << x;
    EXPECT_TRUE(c.receive("Cancel", "action")) << x;
  }

  // With nothing held the click goes on to the walk.
  click(1500, 600);
  EXPECT_TRUE(c.signal("Cursor", "clicked"));
  EXPECT_TRUE(c.receive("Cancel", "action"));
  EXPECT_EQ(stack(), " idle");
}

// The touchscreen offers the objects near the player.
class Control_touch_idle : public Pointer_world
{
protected:
  Control_touch_idle()
    : Pointer_world(Input_mode::touchscreen)
  {
    c.set<Text>("Player", "name", "hero");
    c.set<Component::Absolute_position>("hero_body", "position", Point(500, 500), false);
    near("vase", 400, 400);
    near("door", 600, 400);
    c.set<Component::Boolean>("door_goto", "right", true);
    near("tower", 1400, 400);
    control.init();
  }
  // An object with its view point and label anchor at (x, y + 100).
  void near(const std::string& entity, double x, double y)
  {
    object(entity, x, y);
    c.set<Component::Absolute_position>(entity, "view", Point(x, y + 100), false);
    c.set<Component::Absolute_position>(entity, "label", Point(x, y), false);
    button(entity + "_label", x, y - 60, 100, 50);
  }
};

TEST_F(Control_touch_idle, taps_act_on_the_objects_near_the_player)
{
  // Before the first move the list is empty: the first tap lists the objects.
  c.emit("Player", "not_moved_yet");
  click(450, 450);
  EXPECT_FALSE(c.signal("Player", "not_moved_yet"));
  EXPECT_EQ(stack(), " action idle");
  EXPECT_EQ(text("Interface", "action_choice_target"), "vase");

  // A tap on the label counts as a tap on the object.
  status(Status::idle);
  click(450, 360);
  EXPECT_EQ(stack(), " action idle");
  EXPECT_EQ(text("Interface", "action_choice_target"), "vase");

  // An exit is taken, even with an object held, which is used on it.
  status(Status::idle);
  c.set<Text>("Interface", "source_object", "coin");
  click(650, 450);
  EXPECT_EQ(triggered(), "Default_inventory");
  EXPECT_EQ(text("Click", "target"), "door");

  // A far object is no candidate: the tap walks there.
  click(1450, 450);
  EXPECT_TRUE(c.receive("Cursor", "clicked"));
  EXPECT_EQ(stack(), " idle");
}

TEST_F(Control_touch_idle, the_bottom_band_opens_the_inventory_without_cancelling)
{
  click(100, 1030);
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(c.receive("Cursor", "clicked"));
  EXPECT_TRUE(c.receive("Cancel", "action"));
  click(100, 1031);
  EXPECT_EQ(stack(), " in_inventory idle");
  EXPECT_FALSE(c.signal("Cancel", "action"));
}

// The action selector's stand-ins around the door; the verbs' default actions exist.
class Control_choices : public Pointer_world
{
protected:
  Control_choices()
  {
    status(Status::action);
    h.action("red_door_take", {});
  }
  // Clicks a selector image of that name.
  void choose(const std::string& entity)
  {
    button(entity, 800, 500);
    click(850, 525);
    c.remove(entity, "image");
  }
};

TEST_F(Control_choices, selector_names_choose_the_verb_of_the_object)
{
  struct Case
  {
    const char* image;
    const char* triggered;
    bool sound;
  };
  const Case cases[] = {
    {"red_door_take_label", "red_door_take", true},
    {"red_door_take_label_back", "red_door_take", true},
    {"red_door_take_button_back", "red_door_take", true},
    {"red_button_take_label", "Default_take", true},
    {"red_door_look_button_back", "Default_look", true},
    {"red_door_use_label", "Default_use", true},
    {"red_door_move_label", "Default_move", true},
    {"red_door_goto_label", "Default_goto", true},
    {"red_door_take_label_old", "<none>", false},
    {"red_door_take_button", "<none>", false},
    {"lift_button", "<none>", false},
    {"red_door_open_label", "<none>", false},
    {"door_label", "<none>", false},
  };
  for (const auto& k : cases)
  {
    status(Status::action);
    c.set<Text>("Interface", "action_choice_target", "red_door");
    c.remove("Character", "triggered_action", true);
    choose(k.image);
    EXPECT_EQ(triggered(), k.triggered) << k.image;
    EXPECT_EQ(c.receive("Click", "play_sound"), k.sound) << k.image;
    EXPECT_EQ(stack(), " idle") << k.image;
    EXPECT_FALSE(has("Interface", "action_choice_target")) << k.image;
  }
}

TEST_F(Control_choices, inventory_and_combine_wait_for_a_second_object)
{
  // With nothing in the bag the player says so, and no bag opens.
  choose("red_door_inventory_label");
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "Bag_empty");

  c.remove("Character", "triggered_action");
  carry("coin");
  status(Status::action);
  choose("red_door_inventory_label");
  EXPECT_EQ(stack(), " object idle");
  EXPECT_EQ(text("Interface", "target_object"), "red_door");

  status(Status::inventory_action);
  choose("coin_combine_button_back");
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(text("Interface", "source_object"), "coin");
  EXPECT_EQ(triggered(), "<none>");
}

TEST_F(Control_choices, the_mouse_highlights_and_a_click_beside_closes)
{
  button("red_door_take_label", 800, 500);
  button("Inventory_take_label", 0, 0);
  hover(850, 525);
  EXPECT_EQ(text("Interface", "active_button"), "red_door_take_label");
  hover(50, 25);
  EXPECT_FALSE(has("Interface", "active_button"));
  click(50, 25);
  EXPECT_EQ(stack(), " idle");
  EXPECT_FALSE(c.signal("Click", "play_sound"));
  EXPECT_EQ(triggered(), "<none>");

  // A right click closes it too, wherever it is made, even on a verb; one
  // made before the selector opened is forgotten.
  c.emit("Cursor", "right_clicked");
  h.frame();
  status(Status::action);
  h.frame();
  EXPECT_EQ(stack(), " action idle");
  hover(850, 525);
  c.emit("Cursor", "right_clicked");
  h.frame();
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "<none>");
}

// The inventory bar: nine carried objects at y 960, one every 100 pixels.
class Control_bar : public Pointer_world
{
protected:
  Control_bar()
  {
    for (int i = 0; i < 12; ++i)
      carry("item" + std::to_string(i), 100 + 100 * i);
    button("Left_arrow", 0, 960, 50, 80);
    button("Right_arrow", 1870, 960, 50, 80);
    object("vase", 100, 100);
  }
  std::size_t scroll() { return c.get<Component::Inventory>("Game", "inventory")->position(); }
};

TEST_F(Control_bar, the_inventory_follows_the_pointer_and_its_arrows_scroll)
{
  status(Status::in_inventory);
  hover(140, 1000);
  EXPECT_EQ(text("Interface", "active_object"), "item0");
  hover(20, 1000);
  EXPECT_EQ(text("Interface", "active_object"), "item0");
  click(1890, 1000);
  click(1890, 1000);
  click(20, 1000);
  EXPECT_EQ(scroll(), 1u);
  hover(140, 930);
  EXPECT_EQ(stack(), " in_inventory idle");
  hover(140, 929.5);
  EXPECT_EQ(stack(), " idle");

  set_mode(c, Input_mode::touchscreen);
  status(Status::in_inventory);
  h.frame();
  click(140, 930);
  EXPECT_EQ(stack(), " in_inventory idle");
  click(140, 1000);
  EXPECT_EQ(stack(), " inventory_action idle");
  EXPECT_EQ(text("Interface", "action_choice_target"), "item0");
  status(Status::in_inventory);
  click(140, 929.5);
  EXPECT_EQ(stack(), " idle");
}

// The bar grows with the interface up to Large's size: at the largest size
// it is 225 high, as at Large.
TEST_F(Control_bar, the_pointer_leaves_the_grown_bar_only_above_it)
{
  set_interface_scale(c, 2);
  status(Status::in_inventory);
  hover(140, 860);
  EXPECT_EQ(stack(), " in_inventory idle");
  hover(140, 854.5);
  EXPECT_EQ(stack(), " idle");
}

TEST_F(Control_bar, a_held_object_combines_with_another_and_never_with_itself)
{
  status(Status::in_inventory);
  c.set<Text>("Interface", "source_object", "item1");
  click(240, 1000);
  EXPECT_EQ(triggered(), "<none>");
  EXPECT_TRUE(has("Interface", "source_object"));
  h.action("item0_inventory_item1", {});
  click(140, 1000);
  EXPECT_EQ(triggered(), "item0_inventory_item1");
  EXPECT_FALSE(has("Interface", "source_object"));
  // The bar closes as the use begins, the pointer still on it.
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(c.receive("Cancel", "action"));
  hover(140, 1000);
  EXPECT_EQ(stack(), " idle");
}

TEST_F(Control_bar, the_object_choice_uses_a_carried_object_on_the_target)
{
  status(Status::object);
  c.set<Text>("Interface", "target_object", "vase");
  // Above the bar the mouse needs a click to give up.
  hover(140, 500);
  EXPECT_EQ(stack(), " object idle");
  click(140, 1000);
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "Default_inventory");
  EXPECT_EQ(text("Click", "target"), "vase");
  EXPECT_FALSE(has("Interface", "target_object"));

  // A no_interact object is refused by the mouse, as no item: the bag
  // closes unused; a tap takes it.
  c.emit("item0", "no_interact");
  c.remove("Character", "triggered_action");
  status(Status::object);
  c.set<Text>("Interface", "target_object", "vase");
  click(140, 1000);
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "<none>");
  status(Status::object);
  c.set<Text>("Interface", "target_object", "vase");
  set_mode(c, Input_mode::touchscreen);
  h.frame();
  click(140, 1000);
  EXPECT_EQ(triggered(), "Default_inventory");

  // A click above the bar abandons.
  status(Status::object);
  c.set<Text>("Interface", "target_object", "vase");
  c.remove("Character", "triggered_action");
  click(140, 500);
  EXPECT_EQ(stack(), " idle");
  EXPECT_FALSE(has("Interface", "target_object"));
  EXPECT_EQ(triggered(), "<none>");
}

// The bag opened by an object's verb closes unused however the player says
// no: no menu opens and nothing is used.
TEST_F(Control_bar, the_object_choice_closes_on_a_right_click_escape_or_a_click_on_no_item)
{
  auto right_click = [&] {
    c.emit("Cursor", "right_clicked");
    h.frame();
  };
  auto escape = [&] {
    c.emit("Game", "escape");
    h.frame();
  };
  auto on_the_bar_beside_the_items = [&] { click(1500, 1000); };
  struct Case
  {
    const char* way;
    Input_mode mode;
    std::function<void()> say_no;
  };
  for (const Case& k : {Case{"right click", Input_mode::mouse, right_click},
                        Case{"Escape", Input_mode::mouse, escape},
                        Case{"a click on no item", Input_mode::mouse, on_the_bar_beside_the_items},
                        Case{"a tap on no item", Input_mode::touchscreen, on_the_bar_beside_the_items},
                        Case{"Back", Input_mode::touchscreen, escape},
                        Case{"the pad's Back", Input_mode::gamepad, escape}})
  {
    SCOPED_TRACE(k.way);
    set_mode(c, k.mode);
    status(Status::idle);
    h.frame();
    status(Status::object);
    c.set<Text>("Interface", "target_object", "vase");
    h.frame();
    k.say_no();
    EXPECT_EQ(stack(), " idle");
    EXPECT_FALSE(has("Interface", "target_object"));
    EXPECT_FALSE(has("Menu", "create"));
    EXPECT_EQ(triggered(), "<none>");
  }
}

TEST_F(Control_bar, a_room_load_under_the_object_choice_abandons_it)
{
  status(Status::object);
  c.emit("Game", "in_new_room");
  c.set<Text>("Interface", "target_object", "vase");
  click(140, 1000);
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(triggered(), "<none>");
  EXPECT_FALSE(has("Interface", "active_object"));
  EXPECT_FALSE(c.signal("Click", "play_sound"));
}

// Dialog choices, code locks, windows and menus.
class Control_overlays : public Pointer_world
{
protected:
  Control_overlays()
  {
    c.set<Component::Vector>("Dialog", "choices", std::vector<std::string>{"Hello", "Bye", "Why?"});
    c.set<Text>("Game", "current_dialog", "chat");
    button("Dialog_choice_background", 0, 800, 1920, 280, 5);
    for (int n = 0; n < 4; ++n)
      button("Dialog_choice_" + std::to_string(n) + "_off", 100, 820 + 60 * n, 1000, 50, 6);
  }
  int item() { return c.value<Component::Simple<int>>("Interface", "active_dialog_item", -1); }
  // A 301 x 101 lock centred on (960, 540), opened: its buttons 1 at (1, 1)
  // and 2 at (100, 1), 20 pixels square, answer 1 then 2; the shown picture.
  std::pair<std::shared_ptr<Component::Image>, std::shared_ptr<Component::Code>> lock()
  {
    auto window = image("lock", 960, 540, 301, 101, 100, true);
    window->set_relative_origin(0.5, 0.5);
    auto shown = c.set<Component::Image>("Game", "window", *window);
    c.set<Component::Absolute_position>("Game", "position", Point(960, 540), true);
    auto code = c.set<Component::Code>("Game", "code");
    code->add_button("1", 1, 1, 20, 20);
    code->add_button("2", 100, 1, 20, 20);
    code->add_answer_item("1");
    code->add_answer_item("2");
    status(Status::in_code);
    return {shown, code};
  }
};

TEST_F(Control_overlays, dialog_choices_follow_the_pointer_and_a_click_takes_one)
{
  status(Status::dialog);
  hover(500, 960);
  EXPECT_EQ(item(), 2);
  hover(1500, 960);
  EXPECT_EQ(item(), -1);
  click(1500, 960);
  EXPECT_EQ(stack(), " dialog idle");

  // The fourth line lies beyond the three on offer: nothing is taken.
  click(500, 1010);
  EXPECT_EQ(stack(), " dialog idle");
  EXPECT_FALSE(has("Dialog", "choice"));

  click(500, 900);
  EXPECT_EQ(stack(), " idle");
  EXPECT_EQ(c.value<Component::Simple<int>>("Dialog", "choice"), 1);
  EXPECT_TRUE(c.signal("Dialog", "clean"));
  EXPECT_TRUE(c.signal("Click", "play_sound"));
  EXPECT_FALSE(has("Game", "current_dialog"));
  EXPECT_EQ(item(), -1);

  set_mode(c, Input_mode::touchscreen);
  c.set<Text>("Game", "current_dialog", "chat");
  status(Status::dialog);
  h.frame();
  click(500, 840);
  EXPECT_EQ(c.value<Component::Simple<int>>("Dialog", "choice"), 0);
  EXPECT_EQ(stack(), " idle");
}

// Choices that scroll: a press on a mark, or a turn of the wheel, asks for
// the choice before or after those shown; a choice scrolled out of view
// takes no click; a turn of the wheel elsewhere counts never.
TEST_F(Control_overlays, marks_and_the_wheel_scroll_the_choices_and_a_hidden_one_takes_no_click)
{
  button("Dialog_scroll_up", 1800, 820, 40, 30, 6);
  button("Dialog_scroll_down", 1800, 1000, 40, 30, 6);
  c.get<Component::Image>("Dialog_choice_2_off", "image")->on() = false;
  struct Case
  {
    const char* what;
    Input_mode mode;
    std::function<void()> act;
    const char* asked;
  };
  for (const Case& k : {Case{"a click on the upper mark", Input_mode::mouse, [&] { click(1810, 830); }, "Dialog_scroll_up"},
                        Case{"a tap on the lower mark", Input_mode::touchscreen, [&] { click(1810, 1010); },
                             "Dialog_scroll_down"},
                        Case{"the wheel turned up", Input_mode::mouse, [&] { c.emit("Cursor", "wheel_up"); h.frame(); },
                             "Dialog_scroll_up"},
                        Case{"the wheel turned down", Input_mode::mouse,
                             [&] { c.emit("Cursor", "wheel_down"); h.frame(); }, "Dialog_scroll_down"},
                        Case{"a click on a hidden choice", Input_mode::mouse, [&] { click(500, 960); }, nullptr},
                        Case{"a tap on a hidden choice", Input_mode::touchscreen, [&] { click(500, 960); }, nullptr}})
  {
    SCOPED_TRACE(k.what);
    set_mode(c, k.mode);
    status(Status::dialog);
    h.frame();
    k.act();
    for (const char* mark : {"Dialog_scroll_up", "Dialog_scroll_down"})
      EXPECT_EQ(c.receive(mark, "pressed"), k.asked != nullptr && std::string(k.asked) == mark) << mark;
    EXPECT_EQ(stack(), " dialog idle");
    EXPECT_FALSE(has("Dialog", "choice"));
    EXPECT_EQ(item(), -1);
  }
  status(Status::idle);
  c.emit("Cursor", "wheel_down");
  h.frame();
  EXPECT_FALSE(c.signal("Cursor", "wheel_down"));
  EXPECT_FALSE(c.signal("Dialog_scroll_down", "pressed"));
}

TEST_F(Control_overlays, the_code_lock_presses_its_buttons_and_closes_beside)
{
  // The pointer at (810, 490) is the lock's pixel (1, 1).
  auto code = lock().second;

  hover(810, 490);
  EXPECT_TRUE(c.receive("Code", "hover"));
  hover(809, 489);
  EXPECT_FALSE(c.signal("Code", "hover"));
  click(810, 490);
  EXPECT_TRUE(c.receive("code", "button_clicked"));
  click(860, 490);  // between the buttons
  EXPECT_FALSE(c.signal("code", "button_clicked"));
  EXPECT_EQ(stack(), " in_code idle");

  click(100, 100);
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(c.signal("Interface", "hide_window"));
  // What was entered is forgotten: pressing 2 alone is no success.
  code->click(100, 1);
  EXPECT_FALSE(code->success());

  set_mode(c, Input_mode::touchscreen);
  status(Status::in_code);
  h.frame();
  c.receive("Code", "hover");
  click(915, 495);
  EXPECT_TRUE(c.signal("code", "button_clicked"));
  EXPECT_FALSE(c.signal("Code", "hover"));
}

TEST_F(Control_overlays, a_growing_lock_presses_the_buttons_where_they_are_drawn)
{
  // Half grown, the lock draws its pixel (11, 11) at (890, 520) and
  // (110, 11) at (940, 520).
  auto [shown, code] = lock();
  shown->set_scale(0.5);

  for (const Point& at : {Point(890, 520), Point(940, 520)})
  {
    click(at.x(), at.y());
    EXPECT_TRUE(c.receive("code", "button_clicked")) << at.x();
  }
  EXPECT_TRUE(code->success());
  EXPECT_EQ(stack(), " in_code idle");

  // Not grown at all, it shows nothing to press: the click is beside it.
  shown->set_scale(0);
  click(960, 540);
  EXPECT_FALSE(c.signal("code", "button_clicked"));
}

TEST_F(Control_overlays, a_lock_point_off_the_picture_presses_nothing)
{
  // Anchored at its bottom-right corner, the picture covers points whose
  // lock point, counted from its centre, is negative: (809, 489) gives
  // (-1, -1), which must not press the highlighted button.
  auto window = image("lock", 960, 540, 301, 101, 100, true);
  window->origin() = Point(301, 101);
  c.set<Component::Image>("Game", "window", *window);
  c.set<Component::Absolute_position>("Game", "position", Point(960, 540), true);
  auto code = c.set<Component::Code>("Game", "code");
  code->add_button("1", 0, 0, 20, 20);
  code->hover(Component::Code::no_pointer, Component::Code::no_pointer);
  status(Status::in_code);
  click(809, 489);
  EXPECT_EQ(stack(), " in_code idle");
  EXPECT_FALSE(c.signal("code", "button_clicked"));
}

TEST_F(Control_overlays, windows_close_on_any_click_and_menus_take_their_items)
{
  status(Status::in_window);
  hover(10, 10);
  EXPECT_EQ(stack(), " in_window idle");
  click(10, 10);
  EXPECT_EQ(stack(), " idle");
  EXPECT_TRUE(c.signal("Interface", "hide_window"));

  button("Menu_ok_button", 500, 100, 200, 60, 20);
  button("Menu_left_arrow", 300, 100, 60, 60, 20);
  status(Status::in_menu);
  hover(320, 120);
  EXPECT_EQ(text("Interface", "active_menu_item"), "Menu_left_arrow");
  click(1500, 600);
  EXPECT_FALSE(has("Interface", "active_menu_item"));
  EXPECT_FALSE(c.signal("Menu", "clicked"));
  click(550, 120);
  EXPECT_EQ(text("Interface", "active_menu_item"), "Menu_ok_button");
  EXPECT_TRUE(c.receive("Menu", "clicked"));

  set_mode(c, Input_mode::touchscreen);
  h.frame();
  click(1500, 600);
  EXPECT_EQ(text("Interface", "active_menu_item"), "Menu_ok_button");
  EXPECT_FALSE(c.signal("Menu", "clicked"));
  click(320, 120);
  EXPECT_EQ(text("Interface", "active_menu_item"), "Menu_left_arrow");
  EXPECT_TRUE(c.signal("Menu", "clicked"));
  EXPECT_EQ(stack(), " in_menu idle");
}

} // namespace
